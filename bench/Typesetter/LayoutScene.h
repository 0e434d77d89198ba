/*
 * Builds a repeatable layout input: seeded random text, a style table holding one "Body" style,
 * and a source of regions that grows for as long as the layout keeps advancing. A Scene joins text
 * and styles; its whole range and a RegionChain go to a typesetter engine, and the result is read
 * back from the text's own typesetting attributes. DigestOf folds that result into one number, so
 * two layouts can be compared without keeping either.
 */
#pragma once

// The layout benchmark's text and regions, shared with the test that keeps its line breaks:
// random words of 2 to 9 letters (about 6 characters with their space) in paragraphs of 100
// words, justified 10 pt Liberation Serif, laid through a chain of 100 x 180 mm regions made as
// the text needs them (as a flow adds pages).

#include "Font/FontSpec.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/AreaRegion.h"
#include "Typesetter/TypesetRegion.h"
#include "Typesetter/TypesettingAttributes.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace layout_scene {

inline constexpr double kMillimetre = 1000.0;
inline constexpr int kWordsPerParagraph = 100;

// Regions of one size, one below the other, made while the layout asks for more.
class RegionChain : public TypesetRegionSource {
public:
    explicit RegionChain(RealRect first) : first_(first) {}

    // Clearing the chain destroys the regions of the run before, so region pointers obtained from
    // it dangle, and Count then tells only what the latest run used.
    std::unique_ptr<TypesetRegionIterator> NewRegionIterator() override {
        regions_.clear();
        return std::make_unique<Iterator>(*this);
    }
    size_t Count() const { return regions_.size(); }

private:
    class Iterator : public TypesetRegionIterator {
    public:
        explicit Iterator(RegionChain& chain) : chain_(chain) {}
        bool Advance() override {
            RealRect rect = chain_.first_;
            // The count is taken before the push: the first region stays in place, the second
            // moves to y -200000, the third to -400000. With regions 180 mm high this leaves 20 mm
            // between neighbours.
            rect.Offset(0.0, -static_cast<double>(chain_.regions_.size()) * 200 * kMillimetre);
            chain_.regions_.push_back(std::make_unique<AreaRegion>(rect));
            return true;
        }
        // Needs an Advance first, since back() on an empty chain is undefined. The chain keeps
        // ownership of the region.
        TypesetRegion* Current() const override { return chain_.regions_.back().get(); }

    private:
        RegionChain& chain_;
    };

    RealRect first_;
    std::vector<std::unique_ptr<AreaRegion>> regions_;
};

inline RealRect FirstRegion() {
    return RealRect(0.0, 0.0, 100 * kMillimetre, 180 * kMillimetre);
}

// Words of 2 to 9 letters, about 6 characters with their space.
inline std::u16string Words(size_t characters, size_t* paragraphs) {
    // The fixed seed gives the same number sequence in each run. How the distributions turn it
    // into lengths and letters is left to the standard library, so another library may produce
    // another text.
    std::mt19937 random(27);
    std::uniform_int_distribution<int> length(2, 9);
    std::uniform_int_distribution<int> letter(0, 25);
    std::u16string text;
    // The last word can start at characters - 1 and add 9 letters and a separator, so the text
    // ends at most 9 past the request; 16 spare units avoid a reallocation.
    text.reserve(characters + 16);
    int words = 0;
    *paragraphs = 1;
    while (text.size() < characters) {
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            text += static_cast<char16_t>(u'a' + letter(random));
        }
        // Words 100, 200 and so on end in a line feed instead of a space. The count starts at 1
        // and rises with each feed, so a text that stops right after one also counts the empty
        // paragraph behind it.
        if (++words % kWordsPerParagraph == 0) {
            text += u'\n';
            ++*paragraphs;
        } else {
            text += u' ';
        }
    }
    return text;
}

struct Scene {
    // Declared before the text so that it is destroyed after it: the text's style runs are given
    // this table's address.
    StyleTable table;
    std::unique_ptr<Text> text;
    size_t paragraphs = 0;

    explicit Scene(size_t characters) {
        RegisterStyleKinds();
        RegisterTypesettingKind();
        Style* body = table.Styles().Insert(std::make_unique<Style>("Body", &table, ""));
        body->SetString(style_attr::FontFace, "Liberation Serif");
        body->SetMeasure(style_attr::FontSize, PointSize(10.0));
        body->SetUShort(style_attr::Alignment, 3);
        text = std::make_unique<Text>(Words(characters, &paragraphs));
        auto& runs =
            dynamic_cast<StyleAttributeList&>(*text->GetAttributeList(StyleAttributeList::kKindId));
        runs.SetTable(&table);
        runs.AddReference(text->PositionAt(0), "Body");
    }
    TextRange Whole() const { return TextRange(text->PositionAt(0), TextPosition()); }
    const TypesettingAttributes* Lines() const {
        return dynamic_cast<const TypesettingAttributes*>(
            text->FindAttributeList(TypesettingAttributes::kKindId));
    }
    size_t LineCount() const {
        const TypesettingAttributes* list = Lines();
        return list != nullptr ? list->LineCount() : 0;
    }
};

class Digest {
public:
    // Takes the eight bytes lowest first by shifting, so the digest does not depend on the
    // machine's byte order: 0x0102 enters as 02, 01 and six zero bytes.
    void Add(uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash_ = (hash_ ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001B3ULL;
        }
    }
    // Hashes the bit pattern, not the numeric value: 0.0 and -0.0 give different digests, and so
    // does a change in the last bit.
    void Add(double value) { Add(std::bit_cast<uint64_t>(value)); }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ULL;
};

// Every line's baseline, extent and words, every word's first character, letter parameters and
// end, folded into one FNV-1a digest.
inline uint64_t DigestOf(const TypesettingAttributes& list) {
    Digest digest;
    // Counts go in ahead of their items, so a word that moves from one line to the next changes
    // the digest through both word counts.
    digest.Add(uint64_t{list.LineCount()});
    for (size_t l = 0; l < list.LineCount(); ++l) {
        const TypesetLine& line = list.LineAt(l);
        if (const LineBaseline* baseline = line.Baseline()) {
            digest.Add(baseline->Start().x);
            digest.Add(baseline->Start().y);
            digest.Add(baseline->End().x);
            digest.Add(baseline->End().y);
        }
        digest.Add(line.Top());
        digest.Add(line.Bottom());
        digest.Add(uint64_t{line.WordCount()});
        for (size_t w = 0; w < line.WordCount(); ++w) {
            const TypesetWord& word = line.WordAt(w);
            digest.Add(static_cast<uint64_t>(word.StartOffset()));
            digest.Add(uint64_t{word.LetterCount()});
            for (const double parameter : word.Letters().Values()) {
                digest.Add(parameter);
            }
            digest.Add(word.EndParameter());
        }
    }
    return digest.Value();
}

} // namespace layout_scene
