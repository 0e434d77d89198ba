#pragma once

#include "Shape/ShapeKinds.h"

#include <cstdint>
#include <memory>
#include <vector>

class GuideLineInterface;
class UI_ViewDocument;
class UI_ViewMapping;
class WU_DeviceContext;
struct RealPoint;

// A guide of the shown page as the page view draws it and snaps boxes to it: the model's guide
// line seen through the view's mapping. A horizontal guide lies at a y, a vertical one at an x,
// both in micrometres.
class UI_Guide {
public:
    // How near a point must come to hit a guide, micrometres.
    static constexpr double kHitDistance = 1000.0;

    UI_Guide(UI_ViewDocument& document, GuideLineInterface& guide, UI_ViewMapping& mapping);
    virtual ~UI_Guide();
    UI_Guide(const UI_Guide&) = default;
    UI_Guide& operator=(const UI_Guide&) = delete;

    virtual bool IsVertical() const = 0;
    // The guide moves to the point's y (horizontal) or x (vertical).
    virtual void SetPosition(const RealPoint& point) = 0;
    // Offers the guide to an edge (a segment given as a rectangle's two corners): a horizontal
    // guide takes edges with a horizontal extent, a vertical one edges with a vertical extent.
    // Within `tolerance` (micrometres), the offset from the edge to the guide becomes `best`
    // when none was found yet (`best` 0) or when it is nearer; true when it did.
    bool Snap(const RectangleShape& edge, double& best, double tolerance) const;
    bool HitTest(const RealPoint& point) const;
    // A dotted line across the page: red for horizontal guides, blue for vertical ones.
    virtual void Draw(WU_DeviceContext& context, UI_ViewMapping& mapping) const = 0;
    // Hint 14.
    void UpdateViews();
    virtual std::unique_ptr<UI_Guide> Clone() const = 0;
    // The position in the mapping's units, rounded half up; -1 for a guide of the other
    // orientation.
    virtual int32_t GetY() const;
    virtual int32_t GetX() const;

    double Position() const;
    GuideLineInterface& Model() const { return guide_; }

protected:
    int32_t PositionInView() const;
    UI_ViewDocument& Document() const { return document_; }
    UI_ViewMapping& Mapping() const { return mapping_; }

private:
    UI_ViewDocument& document_;
    GuideLineInterface& guide_;
    UI_ViewMapping& mapping_;
};

class UI_HorizontalGuide : public UI_Guide {
public:
    using UI_Guide::UI_Guide;
    bool IsVertical() const override { return false; }
    void SetPosition(const RealPoint& point) override;
    void Draw(WU_DeviceContext& context, UI_ViewMapping& mapping) const override;
    std::unique_ptr<UI_Guide> Clone() const override;
    int32_t GetY() const override { return PositionInView(); }
};

class UI_VerticalGuide : public UI_Guide {
public:
    using UI_Guide::UI_Guide;
    bool IsVertical() const override { return true; }
    void SetPosition(const RealPoint& point) override;
    void Draw(WU_DeviceContext& context, UI_ViewMapping& mapping) const override;
    std::unique_ptr<UI_Guide> Clone() const override;
    int32_t GetX() const override { return PositionInView(); }
};

using UI_GuideList = std::vector<std::unique_ptr<UI_Guide>>;

// The offset, in view units, from the coordinate to the nearest guide of one orientation
// (vertical guides for an x, horizontal ones for a y): the first of equal distances wins, and
// 0 when there is no such guide. A guide on the page's edge (position 0) attracts like any
// other.
int32_t UI_NearestGuideOffset(const UI_GuideList& guides, int32_t coordinate, bool vertical);
