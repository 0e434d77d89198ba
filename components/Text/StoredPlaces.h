#pragma once

#include <cstdint>
#include <span>
#include <vector>

class TextMarker;

namespace textstore {

// The places a text stores for its lists without a marker standing on them: a list that keeps
// places as offsets of its own (the typeset words, counted from their line's start) asks for a
// serial for each before the text writes its markers, and the text writes each place as the
// record of a marker held once, so the stored form is the one a marker per place would give. A
// layout holds a place for every word; making a marker for each at every save cost more than
// the rest of the save.
//
// Places outlive a write while the characters stay: saving an unchanged text again gives the
// same places the same serials, as markers kept from the first save would have.
class StoredPlaces {
public:
    struct Place {
        int32_t offset;
        uint32_t serial;
    };

    // Starts the asking of one write of a text whose characters are at change count `changes`;
    // places of an earlier write are kept for it while the count is the same.
    void BeginAsking(uint64_t changes);
    // The serial the place at `offset` is stored under: one kept at that offset that this write
    // has not given yet, else `fresh` (the text's next serial).
    template <class NextSerial>
    uint32_t Ask(int32_t offset, NextSerial fresh) {
        const uint32_t kept = TakeKept(offset);
        if (kept != 0) {
            return kept;
        }
        const uint32_t serial = fresh();
        asked_.push_back({offset, serial});
        return serial;
    }
    // A marker one of the lists holds a handle on but does not store: its stored count leaves
    // that handle out.
    void LeaveUnstored(const TextMarker* marker) { unstored_.push_back(marker); }
    // Room for `places` more places asked and `unstored` more handles left out.
    void Expect(size_t places, size_t unstored) {
        asked_.reserve(asked_.size() + places);
        unstored_.reserve(unstored_.size() + unstored);
    }
    // Ends the asking: the places asked for, by offset then serial, are the ones written.
    void EndAsking();

    // The places of this write, by offset then serial.
    std::span<const Place> Places() const { return places_; }
    // How many handles on `marker` the lists said they do not store.
    uint32_t UnstoredHandles(const TextMarker* marker) const;
    // The serial the place at `offset` was given in the last write, while the characters are
    // still at change count `changes` (a list written on its own after the text stores what the
    // text's file holds), or 0; places are mostly asked for again in the order they were given.
    uint32_t SerialAt(int32_t offset, uint64_t changes);
    // Ends the write: the places stay for the next one, the handles left out do not.
    void EndWrite();

private:
    uint32_t TakeKept(int32_t offset);
    void FinishAsking();

    std::vector<Place> places_;
    // Which places were given in the write being made; the others are dropped when it ends.
    std::vector<bool> given_;
    std::vector<Place> asked_;
    std::vector<const TextMarker*> unstored_;
    uint64_t changes_ = 0;
    size_t cursor_ = 0;
    // Whether places_ holds the places of a finished asking.
    bool current_ = false;
};

} // namespace textstore
