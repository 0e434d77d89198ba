#pragma once

#include "PersistentStorage/PersistentList.h"
#include "Text/TextPosition.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where a style starts in a text. A current-style reference names the paragraph style in force
// from its position on. Modifier references come in pairs: one with a name starts a run of that
// modifier style, one with an empty name stands on the run's last character and ends it.
//
// The scale, when positive, makes the resolver scale lengths from this reference on (copy
// fitting); it is not copied with the reference into another list.
//
// Stored form (version 1.1): the name (string), the kind (int32), the position (its marker's
// serial), then from 1.1 on the scale (float). A reference stored as 1.0 reads with scale 0.
class StyleReference : public PersistentObject {
public:
    enum Kind : int32_t {
        Current = 0,
        Modifier = 1,
    };

    StyleReference() = default;
    StyleReference(std::string_view name, Kind kind, const TextPosition& position,
                   float scale = 0.0f);
    StyleReference(const StyleReference&) = delete;
    StyleReference& operator=(const StyleReference&) = delete;

    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 1;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    const std::string& Name() const { return name_; }
    Kind GetKind() const { return kind_; }
    bool IsCurrent() const { return kind_ == Current; }
    bool IsModifier() const { return kind_ == Modifier; }
    bool StartsRun() const { return kind_ == Modifier && !name_.empty(); }
    bool EndsRun() const { return kind_ == Modifier && name_.empty(); }
    const TextPosition& Position() const { return position_; }
    TextPosition& Position() { return position_; }
    int32_t Offset() const { return position_.Offset(); }
    float Scale() const { return scale_; }
    void SetScale(float scale) { scale_ = scale; }

    // Both current-style references, or both modifier references with names both empty or both
    // not: a new reference of the same slot at the same position replaces the old one.
    bool FillsSameSlot(const StyleReference& other) const;

private:
    std::string name_;
    Kind kind_ = Current;
    TextPosition position_;
    float scale_ = 0.0f;
};

// The owned references of one text's style runs, in position order. Stored as a persistent list
// (version 0.0): the count (uint32), then each reference with its version words. Reading appends;
// a reference that fails to read is dropped and ends the read.
class StyleReferenceList : public PersistentStreamList<StyleReference> {
public:
    using Items = std::vector<std::unique_ptr<StyleReference>>;

    StyleReferenceList() = default;
    StyleReferenceList(const StyleReferenceList&) = delete;
    StyleReferenceList& operator=(const StyleReferenceList&) = delete;

    std::string_view TypeName() const override { return "StyleReferenceList"; }

    size_t Count() const override { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    StyleReference& At(size_t i) const { return *items_[i]; }
    Items& Refs() { return items_; }
    const Items& Refs() const { return items_; }
    void Append(std::unique_ptr<StyleReference> reference) {
        items_.push_back(std::move(reference));
    }
    // The index of the reference, or Count() when it is not in the list.
    size_t IndexOf(const StyleReference* reference) const;

    UT_TypedError ReadElement(coll::BinaryInStream& in, StyleReference*& element) override;
    void Rewind() override { cursor_ = 0; }
    StyleReference* Next() override;

private:
    Items items_;
    size_t cursor_ = 0;
};
