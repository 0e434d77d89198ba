#include "tr/TR_TextTranslatorError.h"
