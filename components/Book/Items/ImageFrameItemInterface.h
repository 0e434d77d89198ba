#pragma once

#include "Book/Items/FrameItemInterface.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>

class RectangleShape;
class Shape;
struct PlacementGeometry;

// What the image frame box of the user interface asks of an image frame: how the picture sits
// in the frame.
class ImageFrameItemInterface : public virtual PageItemInterface,
                                public virtual FrameItemInterface {
public:
    // The placement of the item's style (attribute 1282); false, leaving `out`, when the item
    // has no style or the style gives none.
    virtual bool GetPlacement(PlacementGeometry& out) const = 0;
    // Places a picture of the given size (micrometres) in the frame by the item's placement (the
    // default placement when it has none): `source` becomes the part of the picture shown,
    // `destination` the part of the frame it covers, and `frameShape` the frame's shape (null
    // when the frame has none). `flag` is passed to the placement's fit.
    [[nodiscard]] virtual UT_TypedError FitImage(double width, double height,
                                                 RectangleShape& source,
                                                 RectangleShape& destination, Shape*& frameShape,
                                                 int32_t flag) = 0;
};
