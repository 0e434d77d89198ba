/*
 * Adapts geometry values to device context calls that take a start and an extent: a rectangle from
 * x 10 to 30 is passed as 10 and width 20.
 */
#include "WindowsUtility/WU_GeometryDrawing.h"

#include "GraphicSupport/RealRect.h"
#include "GraphicSupport/RealSegment.h"
#include "WindowsUtility/WU_DeviceContext.h"

void WU_DrawRealRect(WU_DeviceContext& context, const RealRect& rect) {
    context.DrawRectangle(rect.min.x, rect.min.y, rect.max.x - rect.min.x, rect.max.y - rect.min.y);
}

void WU_DrawRealSegment(WU_DeviceContext& context, const RealSegment& segment) {
    context.DrawLine(segment.Start().x, segment.Start().y, segment.Direction().dx,
                     segment.Direction().dy);
}
