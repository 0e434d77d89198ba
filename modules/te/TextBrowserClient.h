#pragma once

#include "Utility/UT_TypedError.h"
#include "bd/BrowserClient.h"

#include <functional>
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
    // Lets the user edit the named paragraph style in the user style sheet under the title;
    // true when the user accepted the sheet. `applied` runs after each Apply Now, while the
    // sheet stays open.
    virtual bool ApplyStyleFromBrowser(const std::string& title, const std::string& styleName,
                                       const std::function<void()>& applied) = 0;
};
