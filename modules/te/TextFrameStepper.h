#pragma once

#include <cstdint>
#include <memory>

class PersistentObject;
class StyleTable;
class Text;
class WU_DrawingSurface;
struct UT_IntRect;

// The walk over the book's text frames that the text browser edits one at a time. The
// application makes it over the open book (every text frame of every page, from a page and a
// start frame); the browser owns it and asks it for the frame being edited and its text.
class TextFrameStepper {
public:
    virtual ~TextFrameStepper() = default;

    // The frame being edited; null when the book has none.
    virtual PersistentObject* CurrentFrame() = 0;
    // The frame's text; null for a frame without text (or without a frame).
    virtual Text* CurrentText() = 0;
    // Gives the frame a text of its own (a frame that had none).
    virtual void GiveText(std::unique_ptr<Text> text) = 0;
    // The style table the frame's text names its styles in; null without a frame.
    virtual StyleTable* FrameStyleTable() = 0;
    // Brings the text of the frame's article flow up to date before its text is read or
    // restyled; nothing without a frame.
    virtual void UpdateFlow() = 0;
    // The page of the frame being edited, from 1.
    virtual int32_t PageIndex() = 0;
    // To the next text frame, after the last back to the first; false when there is none.
    virtual bool Advance() = 0;
    // To the frame; false when it is not one the walk visits.
    virtual bool SeekTo(PersistentObject* frame) = 0;
    // How many frames the walk visits, and the number of the current one, from 1.
    virtual int32_t ItemCount() = 0;
    virtual int32_t Round() = 0;
    // Draws the thumbnail of the frame being edited into the area; false when it has none.
    virtual bool DrawThumbnail(WU_DrawingSurface& /*surface*/, const UT_IntRect& /*area*/) {
        return false;
    }
};
