#include "te/TextInstructionsPane.h"

#include "te/TextBrowser.h"

bool TextInstructionsPane::GetTitle(std::string& out) {
    out = "Instructions";
    return true;
}

bool TextInstructionsPane::GetInstructions(std::string& out) {
    out = "To replace the sample text in the highlighted frame, edit the text above and press the "
          "Apply or OK button. Press Edit Next> to see text for another frame.";
    return true;
}

int32_t TextInstructionsPane::GetCount() {
    return browser_.Stepper().ItemCount();
}

int32_t TextInstructionsPane::GetCurrent() {
    return browser_.Stepper().Round();
}

void TextInstructionsPane::Next() {
    browser_.EditNext();
}
