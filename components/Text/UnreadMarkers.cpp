#include "Text/UnreadMarkers.h"

#include "Text/SerialOrder.h"

#include <algorithm>

namespace textstore {

namespace {

bool Before(const UnreadMarkers::Record& a, const UnreadMarkers::Record& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.serial < b.serial;
}

} // namespace

bool UnreadMarkers::EndReading() {
    if (!std::is_sorted(records_.begin(), records_.end(), Before)) {
        return false;
    }
    records_.shrink_to_fit();
    serialsInOrder_ = std::ranges::is_sorted(records_, {}, &Record::serial);
    hint_ = 0;
    near_ = 0;
    return true;
}

size_t UnreadMarkers::Find(uint32_t serial) {
    if (records_.empty()) {
        return None;
    }
    // A layout's lines and words are asked for in text order, where their records lie: the few
    // records past the one found last mostly hold the serial, found with no table by serial (a
    // laid-out story's records are in as many rising runs of serials as it has lines: each
    // line's anchor, then its words' places).
    if (!serialsInOrder_) {
        const size_t end = std::min(records_.size(), near_ + kNearRecords);
        for (size_t k = near_; k < end; ++k) {
            if (records_[k].serial == serial && records_[k].references > 0) {
                near_ = k + 1;
                return k;
            }
        }
    }
    // Serials are mostly given in text order: the records are then in serial order too and are
    // searched as they stand, else through a table of them by serial.
    if (!serialsInOrder_ && bySerial_.empty() && serialSlots_.empty()) {
        MakeSerialTable();
    }
    if (!serialSlots_.empty()) {
        const uint64_t slot = uint64_t{serial} - lowestSerial_;
        if (serial < lowestSerial_ || slot >= serialSlots_.size() || serialSlots_[slot] == 0) {
            return None;
        }
        const size_t found = serialSlots_[slot] - 1;
        near_ = found + 1;
        return found;
    }
    const size_t count = records_.size();
    const auto serialAt = [&](size_t k) {
        return serialsInOrder_ ? records_[k].serial : bySerial_[k].first;
    };
    const auto indexAt = [&](size_t k) {
        return serialsInOrder_ ? k : static_cast<size_t>(bySerial_[k].second);
    };
    size_t low = 0;
    size_t high = count;
    if (hint_ < count && serialAt(hint_) <= serial) {
        low = hint_;
        size_t step = 1;
        while (low + step < count && serialAt(low + step) < serial) {
            low += step;
            step *= 2;
        }
        high = std::min(low + step + 1, count);
    }
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (serialAt(middle) < serial) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    size_t found = None;
    for (size_t k = low; k < count && serialAt(k) == serial; ++k) {
        found = found == None ? indexAt(k) : found;
        if (records_[indexAt(k)].references > 0) {
            found = indexAt(k);
            break;
        }
    }
    if (found != None) {
        hint_ = low + 1;
        near_ = found + 1;
    }
    return found;
}

void UnreadMarkers::MakeSerialTable() {
    const auto [lowest, highest] = std::ranges::minmax(records_, {}, &Record::serial);
    const uint64_t range = uint64_t{highest.serial} - lowest.serial + 1;
    // Room for at most about twice as many serials as there are records.
    if (range <= 2 * uint64_t{records_.size()} + 1024) {
        lowestSerial_ = lowest.serial;
        serialSlots_.assign(static_cast<size_t>(range), 0);
        bool distinct = true;
        for (size_t i = 0; i < records_.size() && distinct; ++i) {
            uint32_t& slot = serialSlots_[records_[i].serial - lowestSerial_];
            distinct = slot == 0;
            slot = static_cast<uint32_t>(i + 1);
        }
        if (distinct) {
            return;
        }
        serialSlots_ = {};
    }
    bySerial_.reserve(records_.size());
    for (size_t i = 0; i < records_.size(); ++i) {
        bySerial_.emplace_back(records_[i].serial, static_cast<uint32_t>(i));
    }
    SortBySerialKeepingOrder(bySerial_);
    hint_ = 0;
}

UnreadMarkers::Record UnreadMarkers::Take(size_t index, TextMarker* marker) {
    const Record record = records_[index];
    records_[index].references = 0;
    if (made_.empty()) {
        made_.assign(records_.size(), nullptr);
    }
    made_[index] = marker;
    return record;
}

void UnreadMarkers::Shift(int32_t at, int32_t delta) {
    if (delta == 0 || records_.empty()) {
        return;
    }
    auto it = std::ranges::lower_bound(records_, at, {}, &Record::offset);
    if (delta < 0) {
        for (; it != records_.end() && it->offset < at - delta; ++it) {
            it->references = 0;
            it->offset = at;
            if (!made_.empty()) {
                made_[static_cast<size_t>(it - records_.begin())] = nullptr;
            }
        }
    }
    for (; it != records_.end(); ++it) {
        it->offset += delta;
    }
}

uint32_t UnreadMarkers::HighestSerial() const {
    uint32_t highest = 0;
    for (const Record& record : records_) {
        highest = std::max(highest, record.serial);
    }
    return highest;
}

void UnreadMarkers::Clear() {
    records_ = {};
    serialsInOrder_ = false;
    made_ = {};
    bySerial_ = {};
    serialSlots_ = {};
    lowestSerial_ = 0;
    hint_ = 0;
    near_ = 0;
}

std::vector<UnreadMarkers::Record> UnreadMarkers::TakeAll() {
    std::vector<Record> taken;
    for (const Record& record : records_) {
        if (record.references > 0) {
            taken.push_back(record);
        }
    }
    Clear();
    return taken;
}

} // namespace textstore
