#pragma once

#include "PersistentStorage/Persistent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One tab stop of a paragraph: where it stands, a value the tab page sets (the alignment of the
// text at the stop) and a text carried along with it. Positions within 0.1 micrometre count as
// the same position.
class TabStop : public PersistentObject {
public:
    TabStop() = default;
    TabStop(double position, int32_t value, std::string text = {})
        : text_(std::move(text)), position_(position), value_(value) {}

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    double GetPosition() const { return position_; }
    void SetPosition(double position) { position_ = position; }
    int32_t GetValue() const { return value_; }
    void SetValue(int32_t value) { value_ = value; }

    // Same text byte for byte, positions within 0.1, same value.
    friend bool operator==(const TabStop& a, const TabStop& b);
    // This stop stands before `other`: its position is more than 0.1 below the other's.
    bool IsBefore(const TabStop& other) const;
    // The positions are within 0.1 of each other.
    bool IsNear(double position) const;

private:
    std::string text_;
    double position_ = 0.0;
    int32_t value_ = 0;
};

// A paragraph's tab stops: explicit stops sorted by position, and a default stop whose position
// is the interval of evenly spaced stops beyond them (0: none). A stop added within 0.1 of one
// already there replaces it.
class TabStopList : public PersistentObject {
public:
    // The stored count is 16-bit.
    static constexpr size_t kMaxStops = 32767;

    TabStopList() = default;

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    int32_t Count() const { return static_cast<int32_t>(stops_.size()); }
    const TabStop& At(int32_t index) const { return stops_.at(static_cast<size_t>(index)); }

    // Adds a copy of the stop: the first stop within 0.1 of it goes (true when one did), and the
    // copy stands after every stop that is not more than 0.1 beyond it. A full list (kMaxStops)
    // takes only replacements, and a stop at a position that is not a finite number (only a
    // damaged file has one) is not taken.
    bool Add(const TabStop& stop);
    // Removes the first stop within 0.1 of the position; true when one was removed.
    bool RemoveStopNear(double position);
    // False, changing nothing, for an index outside the list.
    bool RemoveStopAt(int32_t index);
    void Clear() { stops_.clear(); }
    // No default interval and no stops.
    void Reset();

    void SetDefaultInterval(double interval) { defaultStop_.SetPosition(interval); }
    double GetDefaultInterval() const { return defaultStop_.GetPosition(); }
    void SetDefaultValue(int32_t value) { defaultStop_.SetValue(value); }
    int32_t GetDefaultValue() const { return defaultStop_.GetValue(); }
    const TabStop& GetDefaultStop() const { return defaultStop_; }
    void SetDefaultStop(const TabStop& stop) { defaultStop_ = stop; }
    // The interval differs from 0 by more than 0.1.
    bool HasDefaultInterval() const;
    bool IsEmpty() const { return !HasDefaultInterval() && stops_.empty(); }

    // The stop a tab at x goes to: the first explicit stop at or after x (one up to 0.1 before x
    // counts), else the first default stop strictly after x. False, leaving `out` alone, when
    // there is neither.
    bool NextStopAfter(double x, TabStop& out) const;

    // Copies the default stop and every stop of `other`.
    void Assign(const TabStopList& other);
    // Default stops equal, and the stops equal pairwise in order.
    bool IsEqual(const TabStopList& other) const;
    friend bool operator==(const TabStopList& a, const TabStopList& b) { return a.IsEqual(b); }

private:
    // The place after every stop that does not stand after `stop`.
    size_t InsertionIndex(const TabStop& stop) const;
    // The stops as Add would take them one after the other.
    void AddInOrder(std::vector<TabStop> stops);

    std::vector<TabStop> stops_;
    TabStop defaultStop_;
};
