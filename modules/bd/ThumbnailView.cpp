/*
 * Gives the default noun, an empty string, while still answering true.
 */
#include "bd/ThumbnailView.h"

bool ThumbnailView::GetNoun(std::string& out) {
    out.clear();
    return true;
}
