#pragma once

#include "Text/TextPosition.h"

#include <string>

// A pair of positions; the end is inclusive and names the last character of the range.
class TextRange {
public:
    TextRange() = default;
    TextRange(const TextPosition& start, const TextPosition& end) : start_(start), end_(end) {}
    TextRange(const TextRange&) = default;
    TextRange& operator=(const TextRange&) = default;
    // Members go in reverse order: the end is released before the start.
    virtual ~TextRange();

    virtual const TextPosition& Start() const { return start_; }
    virtual TextPosition& Start() { return start_; }
    virtual const TextPosition& End() const { return end_; }
    virtual TextPosition& End() { return end_; }
    // True when start, end and p are all valid and start <= p <= end.
    virtual bool Contains(const TextPosition& p) const;

private:
    TextPosition start_;
    TextPosition end_;
};

// Start, then end, each in the stored form of a position.
void WriteTextRange(coll::BinaryOutStream& out, const TextRange& range);
void ReadTextRange(coll::BinaryInStream& in, TextRange& range);

// A range of a text known by a name (a field whose value the text can show and refresh).
class NamedTextRange {
public:
    NamedTextRange() = default;
    NamedTextRange(std::string name, const TextRange& range)
        : name_(std::move(name)), range_(range) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const TextRange& Range() const { return range_; }
    TextRange& Range() { return range_; }

private:
    friend class Text;

    std::string name_;
    TextRange range_;
    // Set while the text refreshes the range, so that the deletion inside the refresh does not
    // drop it for having lost its characters.
    bool refreshing_ = false;
};
