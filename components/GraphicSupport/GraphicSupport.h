#pragma once

// GraphicSupport: the geometry values of the document model, in micrometres, compared with the
// geometry tolerance.
#include "GraphicSupport/GeometryStream.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "GraphicSupport/RealPoint.h"
#include "GraphicSupport/RealRect.h"
#include "GraphicSupport/RealSegment.h"
