/*
 * Supplies the default drawing answer: nothing is painted, hence false.
 */
#include "bd/BrowserPane.h"

bool BrowserPane::Draw(void*, const UT_IntRect&) {
    return false;
}
