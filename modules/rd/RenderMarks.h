#pragma once

#include "Rendara/Rendara.h"
#include "Utility/UT_IntRect.h"

#include <optional>
#include <vector>

// What a page view's picture was last rendered from: the marks of the page's drawn objects
// (RD_page_marks). When the page is built again after an edit, the objects whose marks differ
// are the only ones that look different, so only where they lay and lie now needs rendering.
// Marks are kept only while the picture matches them: a render that is stopped or fails, or an
// invalidation that renders part of the page for another reason, forgets them.
class RenderMarks {
public:
    // The page's marks as built now.
    std::vector<RD_DrawnMark> Of(RD_gob page) const;

    bool IsKnown() const { return known_; }
    void Forget() { known_ = false; }
    void Keep(std::vector<RD_DrawnMark> marks);
    // The box (page millimetres) of every object that differs between the kept marks and
    // `now`; none when nothing differs. Only meaningful while the marks are known.
    std::optional<RD_DrawnMark> ChangedBox(const std::vector<RD_DrawnMark>& now) const;
    // The bitmap rectangle the last render left to render after comparing marks (empty when
    // nothing differed); none while no render compared them.
    void SetNarrowedTo(std::optional<UT_IntRect> rect) { narrowedTo_ = rect; }
    const std::optional<UT_IntRect>& NarrowedTo() const { return narrowedTo_; }

private:
    std::vector<RD_DrawnMark> marks_;
    bool known_ = false;
    std::optional<UT_IntRect> narrowedTo_;
};
