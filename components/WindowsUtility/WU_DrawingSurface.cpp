/*
 * Anchors the abstract drawing surface with its out-of-line virtual destructor.
 */
#include "WindowsUtility/WU_DrawingSurface.h"

WU_DrawingSurface::~WU_DrawingSurface() = default;
