#include "Style/TabStopList.h"

#include "Collections/BinaryStream.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Unit/Length.h"
#include "Utility/UT_StreamHelpers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <utility>

namespace {

// x / interval truncated toward zero into the 32-bit range; far positions saturate instead of
// overflowing the conversion, and a position that is not a number counts as 0.
double WholeIntervals(double x, double interval) {
    const double q = std::trunc(x / interval);
    if (std::isnan(q)) {
        return 0.0;
    }
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return q < lowest ? lowest : (q > highest ? highest : q);
}

} // namespace

bool operator==(const TabStop& a, const TabStop& b) {
    return a.text_ == b.text_ && a.IsNear(b.position_) && a.value_ == b.value_;
}

bool TabStop::IsBefore(const TabStop& other) const {
    return position_ < other.position_ - kGeometryTolerance;
}

bool TabStop::IsNear(double position) const {
    return std::fabs(position_ - position) <= kGeometryTolerance;
}

UT_TypedError TabStop::Read(coll::BinaryInStream& in) {
    std::string text;
    ReadString(in, text);
    double position = position_;
    ReadLength(in, position);
    int32_t value = 0;
    in.Get(value);
    if (in.Good()) {
        text_ = std::move(text);
        position_ = position;
        value_ = value;
    }
    return UT_TypedError::Ok();
}

UT_TypedError TabStop::Write(coll::BinaryOutStream& out, bool) {
    WriteString(out, text_);
    WriteLength(out, position_);
    out.Put(value_);
    return UT_TypedError::Ok();
}

bool TabStopList::Add(const TabStop& stop) {
    const double position = stop.GetPosition();
    if (!std::isfinite(position)) {
        return false;
    }
    const bool replaced = RemoveStopNear(position);
    if (stops_.size() >= kMaxStops) {
        return replaced;
    }
    stops_.insert(stops_.begin() + static_cast<std::ptrdiff_t>(InsertionIndex(stop)), stop);
    return replaced;
}

size_t TabStopList::InsertionIndex(const TabStop& stop) const {
    size_t low = 0;
    size_t high = stops_.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (stop.IsBefore(stops_[mid])) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

bool TabStopList::RemoveStopNear(double position) {
    for (auto it = stops_.begin(); it != stops_.end(); ++it) {
        if (it->IsNear(position)) {
            stops_.erase(it);
            return true;
        }
    }
    return false;
}

bool TabStopList::RemoveStopAt(int32_t index) {
    if (index < 0 || index >= Count()) {
        return false;
    }
    stops_.erase(stops_.begin() + index);
    return true;
}

void TabStopList::Reset() {
    SetDefaultInterval(0.0);
    Clear();
}

bool TabStopList::HasDefaultInterval() const {
    return std::fabs(GetDefaultInterval()) > kGeometryTolerance;
}

bool TabStopList::NextStopAfter(double x, TabStop& out) const {
    for (const TabStop& stop : stops_) {
        if (stop.GetPosition() + kGeometryTolerance >= x) {
            out = stop;
            return true;
        }
    }
    if (!HasDefaultInterval()) {
        return false;
    }
    const double interval = GetDefaultInterval();
    out = defaultStop_;
    out.SetPosition((WholeIntervals(x, interval) + 1.0) * interval);
    return true;
}

void TabStopList::Assign(const TabStopList& other) {
    if (&other == this) {
        return;
    }
    defaultStop_ = other.defaultStop_;
    stops_ = other.stops_;
}

bool TabStopList::IsEqual(const TabStopList& other) const {
    return defaultStop_ == other.defaultStop_ && stops_ == other.stops_;
}

UT_TypedError TabStopList::Read(coll::BinaryInStream& in) {
    UT_TypedError status = defaultStop_.ReadVersioned(in);
    if (!status.IsOk()) {
        return status;
    }
    int16_t count = 0;
    in.Get(count);
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    // Stops are read one at a time, so a count larger than the stream allocates nothing ahead.
    std::vector<TabStop> read;
    for (int16_t i = 0; i < count && status.IsOk(); ++i) {
        TabStop stop;
        status = stop.ReadVersioned(in);
        if (status.IsOk()) {
            read.push_back(std::move(stop));
        }
    }
    AddInOrder(std::move(read));
    return status;
}

void TabStopList::AddInOrder(std::vector<TabStop> stops) {
    if (!stops_.empty()) {
        for (const TabStop& stop : stops) {
            (void)Add(stop);
        }
        return;
    }
    // Into an empty list: a list stored in order with its stops more than 0.1 apart (as lists
    // made on the tab page are) comes out as adding its stops one by one would make it. A
    // damaged list keeps the stops that no later stop stands within 0.1 of, found from the last
    // stop backwards in n log n steps, where adding one by one could take n squared steps.
    std::set<double> later;
    std::vector<TabStop> kept;
    for (auto it = stops.rbegin(); it != stops.rend(); ++it) {
        const double position = it->GetPosition();
        if (!std::isfinite(position)) {
            continue;
        }
        const auto above = later.lower_bound(position);
        const bool replaced = (above != later.end() && it->IsNear(*above)) ||
                              (above != later.begin() && it->IsNear(*std::prev(above)));
        later.insert(position);
        if (!replaced) {
            kept.push_back(std::move(*it));
        }
    }
    // What is kept stands more than 0.1 apart, so plain position order is the list's order.
    std::sort(kept.begin(), kept.end(),
              [](const TabStop& a, const TabStop& b) { return a.GetPosition() < b.GetPosition(); });
    stops_ = std::move(kept);
}

UT_TypedError TabStopList::Write(coll::BinaryOutStream& out, bool) {
    UT_TypedError status = defaultStop_.WriteVersioned(out);
    if (!status.IsOk()) {
        return status;
    }
    out.Put(static_cast<int16_t>(stops_.size()));
    for (TabStop& stop : stops_) {
        status = stop.WriteVersioned(out);
        if (!status.IsOk()) {
            return status;
        }
    }
    return UT_TypedError::Ok();
}
