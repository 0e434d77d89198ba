/*
 * Derives from the lower layer's type, so the include points downward.
 */
#pragma once

#include "Layered/Bottom/Bottom.h"

struct Top : Bottom {};
