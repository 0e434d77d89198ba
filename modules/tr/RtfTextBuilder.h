#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class RtfReader;
class StyleAttributeList;
class Text;

// Collects the characters of an RTF import and where its paragraph and character styles
// apply, then turns those runs into the style references of the new text, named after the
// document's style sheet.
class RtfTextBuilder {
public:
    RtfTextBuilder();
    ~RtfTextBuilder();
    RtfTextBuilder(const RtfTextBuilder&) = delete;
    RtfTextBuilder& operator=(const RtfTextBuilder&) = delete;

    // Appends the character; the first character after a paragraph-style change records it.
    void AddChar(char16_t c);
    void SetParagraphStyle(int32_t number);
    int32_t ParagraphStyle() const { return paragraphStyle_; }
    // A run of the character style from `start` to the current end; an empty run is dropped.
    void AddCharacterStyleRun(int32_t number, int32_t start);
    // The runs become references named by the reader's style sheet, its names read as
    // Windows-1252 like the text; numbers the sheet lacks, or whose entry has no name, add
    // nothing.
    void ApplyStyles(const RtfReader& reader);

    int32_t Length() const;
    // The text built, owned by the caller from then on.
    std::unique_ptr<Text> TakeText();

private:
    struct ParagraphRun {
        int32_t start;
        int32_t style;
    };
    struct CharacterRun {
        int32_t start;
        int32_t end; // the first character after the run
        int32_t style;
    };

    std::unique_ptr<Text> text_;
    StyleAttributeList* styleList_ = nullptr;
    int32_t paragraphStyle_ = 0;
    bool paragraphStylePending_ = true;
    std::vector<ParagraphRun> paragraphRuns_;
    std::vector<CharacterRun> characterRuns_;
};
