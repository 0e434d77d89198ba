#pragma once

#include "ui/document/UI_TextFrameBox.h"

#include "Book/Items/TextFrameItemInterface.h"

#include <cstdint>
#include <vector>

// A text frame whose double-click commands are recorded; an answer other than 0 opens an edit
// that lasts until EndEdit.
struct FrameCommandLog {
    std::vector<int32_t> codes;
    int32_t answer = 1;
    bool editing = false;
    int ended = 0;
};

class RecordingCommandFrameBox : public UI_TextFrameBox {
public:
    RecordingCommandFrameBox(TextFrameItemInterface& item, UI_ViewDocument& document,
                             FrameCommandLog& log)
        : UI_TextFrameBox(item, document), log_(log) {}
    int32_t RunCommand(int32_t code, UI_BoxCommandHost&) override {
        log_.codes.push_back(code);
        log_.editing = log_.answer != 0;
        return log_.answer;
    }
    bool IsEditing() const override { return log_.editing; }
    void EndEdit() override {
        ++log_.ended;
        log_.editing = false;
    }

private:
    FrameCommandLog& log_;
};
