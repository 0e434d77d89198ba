#pragma once

#include <QMimeData>

#include <memory>

class Text;

// How styled text leaves the editor and comes into it: the program's own data object for a copy
// or a drag (its private text, RTF and plain text) and its reading of pasted and dropped data
// (the richest form offered, or a dropped text or RTF file). The application supplies it; an
// editor without one exchanges plain text only.
class TextTransfer {
public:
    virtual ~TextTransfer() = default;

    // The data that carries the text; null when it cannot be offered.
    virtual std::unique_ptr<QMimeData> DataFor(std::unique_ptr<Text> text) = 0;
    // Whether TextFrom could find a text in the data.
    virtual bool OffersText(const QMimeData& data) = 0;
    // The text the data carries, with its paragraph styles where its form keeps them; null when
    // it carries none.
    virtual std::unique_ptr<Text> TextFrom(const QMimeData& data) = 0;
};
