#pragma once

class RealRect;
class RealSegment;
class WU_DeviceContext;

// The geometry values drawn on a device context, in micrometres: a rectangle with the current
// pen and brush, a segment as a line from its start along its direction.
void WU_DrawRealRect(WU_DeviceContext& context, const RealRect& rect);
void WU_DrawRealSegment(WU_DeviceContext& context, const RealSegment& segment);
