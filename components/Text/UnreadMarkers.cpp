#include "Text/UnreadMarkers.h"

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
    return true;
}

size_t UnreadMarkers::Find(uint32_t serial) {
    if (records_.empty()) {
        return None;
    }
    if (bySerial_.empty()) {
        bySerial_.reserve(records_.size());
        for (size_t i = 0; i < records_.size(); ++i) {
            bySerial_.emplace_back(records_[i].serial, static_cast<uint32_t>(i));
        }
        // Serials are mostly given in text order: the table is then sorted already.
        if (!std::ranges::is_sorted(bySerial_)) {
            std::ranges::sort(bySerial_);
        }
        hint_ = 0;
    }
    const auto serialOf = [](const auto& entry) { return entry.first; };
    auto from = bySerial_.begin();
    auto to = bySerial_.end();
    if (hint_ < bySerial_.size() && bySerial_[hint_].first <= serial) {
        size_t low = hint_;
        size_t step = 1;
        while (low + step < bySerial_.size() && bySerial_[low + step].first < serial) {
            low += step;
            step *= 2;
        }
        from += static_cast<ptrdiff_t>(low);
        to = bySerial_.begin() + static_cast<ptrdiff_t>(std::min(low + step + 1, bySerial_.size()));
    }
    const auto first = std::ranges::lower_bound(from, to, serial, {}, serialOf);
    size_t found = None;
    for (auto it = first; it != bySerial_.end() && it->first == serial; ++it) {
        found = found == None ? it->second : found;
        if (records_[it->second].references > 0) {
            found = it->second;
            break;
        }
    }
    if (found != None) {
        hint_ = static_cast<size_t>(first - bySerial_.begin()) + 1;
    }
    return found;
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

std::vector<UnreadMarkers::Record> UnreadMarkers::TakeAll() {
    std::vector<Record> taken;
    for (const Record& record : records_) {
        if (record.references > 0) {
            taken.push_back(record);
        }
    }
    records_ = {};
    made_ = {};
    bySerial_ = {};
    hint_ = 0;
    return taken;
}

} // namespace textstore
