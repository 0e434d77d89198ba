#pragma once

#include "Typesetter/ItemList.h"

class BoxItem;

// A word: its letters and the letter spacing between them, taking its widths from them. A word
// cut to fit a line, or one letter too wide for an empty line, is marked, and the engine reports
// the overflow.
class WordItem : public ItemList {
public:
    WordItem() : ItemList(ItemOrder::Word) { PassRatios(); }

    WordItem* AsWord() override { return this; }

    void AddLetter(std::unique_ptr<TypesetItem> item) { Append(std::move(item)); }
    // Drops the discardable items at the end.
    void Trim() { PopTrailingDiscardable(); }
    BoxItem* LastLetter() const;
    // The items that are not glue.
    size_t LetterCount() const;
    // Keeps the items that end before the width, and always the first letter, so that a line
    // never stays empty; the word is marked when something was cut or it is still too wide.
    void CutAtWidth(double width);
    bool IsCut() const { return cut_; }
    // Empties the word to stand for another, as a new one would, keeping its room for items.
    void Reuse();

protected:
    void ItemsChanged() override;
    void PassRatio(Direction direction, float ratio) override;

private:
    bool cut_ = false;
};
