#pragma once

// Lines written as short strings, for the tests of items, line records and layout. Widths are
// micrometres.
//   "w10"        a word of one letter 10 wide ("w10x3": three such letters)
//   "f4"         fixed glue 4 wide
//   "g3/4/8"     stretchable glue: minimum 3, natural 4, maximum 8
//   "F4"         a fill of order 4 with zero widths
// Letters are named a, b, c, ... in the order they are made.

#include "Typesetter/BoxItem.h"
#include "Typesetter/ItemList.h"
#include "Typesetter/WordItem.h"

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

} // namespace typeset_testing
