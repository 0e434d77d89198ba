#pragma once

// Lines written as short strings, for the tests of items, line records and layout. Widths are
// micrometres.
//   "w10"        a word of one letter 10 wide ("w10x3": three such letters)
//   "f4"         fixed glue 4 wide
//   "g3/4/8"     stretchable glue: minimum 3, natural 4, maximum 8
//   "F4"         a fill of order 4 with zero widths
// Letters are named a, b, c, ... in the order they are made.

#include "Typesetter/Baseline.h"
#include "Typesetter/BoxItem.h"
#include "Typesetter/ItemList.h"
#include "Typesetter/LineRecord.h"
#include "Typesetter/LineSink.h"
#include "Typesetter/WordItem.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace typeset_testing {

inline std::unique_ptr<BoxItem> Letter(double width, double height = 0.0, double depth = 0.0,
                                       char16_t code = u'a') {
    auto letter = std::make_unique<BoxItem>();
    letter->SetCharacterCode(code);
    letter->SetBox(RealRect(0.0, depth, width, height));
    letter->SetHeightDepth(height, depth);
    return letter;
}

inline std::unique_ptr<WordItem> Word(double letterWidth, int letters = 1) {
    auto word = std::make_unique<WordItem>();
    for (int i = 0; i < letters; ++i) {
        word->AddLetter(Letter(letterWidth, 0.0, 0.0, static_cast<char16_t>(u'a' + i % 26)));
    }
    return word;
}

inline std::unique_ptr<TypesetItem> Item(const std::string& token) {
    const char kind = token[0];
    std::istringstream in(token.substr(1));
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    char separator = 0;
    switch (kind) {
    case 'w': {
        in >> a;
        int letters = 1;
        if (in >> separator >> letters && separator != 'x') {
            letters = 1;
        }
        return Word(a, letters);
    }
    case 'f':
        in >> a;
        return GlueItem::Fixed(a);
    case 'g':
        in >> a >> separator >> b >> separator >> c;
        return GlueItem::Stretchable(a, b, c);
    case 'F':
        in >> a;
        return GlueItem::Fill(0.0, 0.0, static_cast<ItemOrder>(static_cast<int>(a)));
    default:
        return nullptr;
    }
}

inline void AppendItems(ItemList& list, const std::string& line) {
    std::istringstream in(line);
    std::string token;
    while (in >> token) {
        list.Append(Item(token));
    }
}

// Words go through AddWord, glue through AppendItem; the fit of the last word is returned.
inline WordFit AddToLine(LineRecord& record, const std::string& line) {
    std::istringstream in(line);
    std::string token;
    WordFit fit;
    while (in >> token) {
        std::unique_ptr<TypesetItem> item = Item(token);
        if (token[0] == 'w') {
            std::unique_ptr<WordItem> word(static_cast<WordItem*>(item.release()));
            fit = record.AddWord(word);
        } else {
            record.AppendItem(std::move(item));
        }
    }
    return fit;
}

inline std::unique_ptr<BaselinePath> Baseline(double length) {
    return std::make_unique<StraightBaseline>(RealPoint(0.0, 0.0), RealVector(1.0, 0.0), length);
}

// Laid-out lines written back as distances along the baseline, rounded to micrometres:
//   "line 5/-2: a0 b10 |20 c25 |35"   a line of top 5 and bottom -2, two words, each letter at
//                                     its distance, each word's end after "|".
class RecordingSink : public LineSink {
public:
    void AddLine(const BaselinePath& baseline) override {
        length_ = baseline.Length();
        lines_.push_back({});
    }
    void BeginWord() override {}
    void AddLetter(const BoxItem& letter, double parameter) override {
        Current().words +=
            ' ' + std::string(1, static_cast<char>(letter.CharacterCode())) + Distance(parameter);
    }
    void EndWord(double parameter) override { Current().words += " |" + Distance(parameter); }
    void SetLineExtent(double top, double bottom) override {
        Current().top = top;
        Current().bottom = bottom;
    }

    std::string Describe() const {
        std::string out;
        for (const Line& line : lines_) {
            if (!out.empty()) {
                out += '\n';
            }
            out += "line " + Number(line.top) + '/' + Number(line.bottom) + ':' + line.words;
        }
        return out;
    }

private:
    struct Line {
        double top = 0.0;
        double bottom = 0.0;
        std::string words;
    };

    static std::string Number(double value) {
        const long rounded = std::lround(value);
        return std::to_string(rounded == 0 ? 0 : rounded);
    }
    std::string Distance(double parameter) const { return Number(parameter * length_); }
    Line& Current() { return lines_.back(); }

    double length_ = 0.0;
    std::vector<Line> lines_;
};

} // namespace typeset_testing
