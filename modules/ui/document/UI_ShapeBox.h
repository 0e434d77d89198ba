#pragma once

#include "ui/document/UI_PageItemBox.h"

class ShapeItemInterface;

// The box of a shape item (a rectangle, circle, line or ellipse). Reached for editing only in
// authoring mode; resizing keeps a circle a circle and a line on its diagonal.
class UI_ShapeBox : public UI_PageItemBox {
public:
    UI_ShapeBox(ShapeItemInterface& item, UI_ViewDocument& document);
    UI_ShapeBox(const UI_ShapeBox& other) = default;

    std::unique_ptr<UI_PageItemBox> Clone() const override;
    // A shape of the current kind fitted to the rectangle replaces the item's shape; false when
    // the item refuses it (locked) or has no shape.
    bool SetBounds(const RectangleShape& rect) override;
    void GetTitle(std::string& title) const override;
    void ShowContextMenu(const UT_IntPoint& screenPoint) override;
    void EditProperties() override;
    // A new item style starts with no stroke colour and no fill.
    void InitItemStyle(Style& style) const override;
    uint32_t StyleAspects(int32_t aspect, bool forSheet) const override;

    // The shape that SetBounds gives `current` for the rectangle; null for a kind it does not
    // fit (bare shapes).
    static std::unique_ptr<Shape> FitShape(const Shape& current, const RectangleShape& rect);

private:
    // The shape holder: the object behind the item, as a shape item; null when there is none.
    ShapeItemInterface* ShapeHolder() const;
    // The holder's current shape; null without holder or shape.
    const Shape* CurrentShape() const;
};
