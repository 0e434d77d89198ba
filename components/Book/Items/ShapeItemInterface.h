#pragma once

#include "Book/Items/PageItemInterface.h"

class Shape;

// What the shape boxes of the views reach of a shape item: its shape, which the item keeps.
class ShapeItemInterface : public virtual PageItemInterface {
public:
    // Null when the item has no shape yet. Any change of the item's shape (SetShape, AdoptShape,
    // fitting a line) replaces the object: ask again after one.
    virtual Shape* GetShape() = 0;
    virtual const Shape* GetShape() const = 0;
};
