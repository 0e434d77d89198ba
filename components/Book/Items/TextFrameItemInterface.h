#pragma once

#include "Book/Items/FrameItemInterface.h"
#include "Utility/UT_TypedError.h"

class FontDescription;
class TextPosition;
class TextRange;

// What the user interface and the layout ask of a text frame: the stretch of its story's text
// that the last layout put into it, and its font description.
class TextFrameItemInterface : public virtual PageItemInterface, public virtual FrameItemInterface {
public:
    // True when both ends of the range and the position are valid and the position lies
    // between them.
    virtual bool ContainsPosition(const TextPosition& position) const = 0;
    virtual TextPosition& GetStartPosition() = 0;
    virtual TextRange& GetTextRange() = 0;
    [[nodiscard]] virtual UT_TypedError SetFontDescription(const FontDescription& font) = 0;
    virtual void GetFontDescription(FontDescription& out) const = 0;
};
