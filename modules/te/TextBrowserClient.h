#pragma once

#include "Utility/UT_TypedError.h"
#include "bd/BrowserClient.h"

#include <memory>
#include <string>

class Text;

// What the text browser asks of the open book beyond the common browser client: a styled text
// for a frame (the common ApplyText carries a plain string, which would lose the paragraph
// styles), and the user style sheet's editing of a style.
class TextBrowserClient : public BrowserClient {
public:
    // Recorded as an undoable command outside authoring mode, then set on the frame; the client
    // takes the text.
    virtual UT_TypedError ApplyStyledText(PersistentObject* frame, std::unique_ptr<Text> text) = 0;
    // Whether the styles of the selection may be changed now.
    virtual bool CanModifyStyle() = 0;
    // Lets the user edit the named paragraph style in the user style sheet; true when the user
    // changed it.
    virtual bool ApplyStyleFromBrowser(const std::string& styleName) = 0;
};
