#include "rd/RenderMarks.h"

#include <algorithm>
#include <iterator>

namespace {

bool ByDigest(const RD_DrawnMark& a, const RD_DrawnMark& b) {
    return a.digest < b.digest;
}

} // namespace

std::vector<RD_DrawnMark> RenderMarks::Of(RD_gob page) const {
    // Each call digests the whole page: room for as many as the page had last time, and a
    // few more, so that a second call is only needed when the page grew past that.
    std::vector<RD_DrawnMark> marks(marks_.size() + marks_.size() / 8 + 64);
    int count = RD_page_marks(page, marks.data(), static_cast<int>(marks.size()));
    if (count > static_cast<int>(marks.size())) {
        marks.resize(static_cast<size_t>(count));
        count = RD_page_marks(page, marks.data(), count);
    }
    marks.resize(static_cast<size_t>(std::clamp(count, 0, static_cast<int>(marks.size()))));
    std::sort(marks.begin(), marks.end(), ByDigest);
    return marks;
}

void RenderMarks::Keep(std::vector<RD_DrawnMark> marks) {
    marks_ = std::move(marks);
    known_ = true;
}

std::optional<RD_DrawnMark> RenderMarks::ChangedBox(const std::vector<RD_DrawnMark>& now) const {
    // Both lists are sorted by digest: the objects in only one of them changed.
    std::vector<RD_DrawnMark> changed;
    std::set_symmetric_difference(marks_.begin(), marks_.end(), now.begin(), now.end(),
                                  std::back_inserter(changed), ByDigest);
    if (changed.empty()) {
        return std::nullopt;
    }
    RD_DrawnMark box = changed.front();
    for (const RD_DrawnMark& mark : changed) {
        box.x0 = std::min(box.x0, mark.x0);
        box.y0 = std::min(box.y0, mark.y0);
        box.x1 = std::max(box.x1, mark.x1);
        box.y1 = std::max(box.y1, mark.y1);
    }
    return box;
}
