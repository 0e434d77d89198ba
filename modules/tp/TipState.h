#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// What the user works on at the moment, as the frame boxes set it: an image frame, a text frame,
// or neither (both words 0).
class TipState {
public:
    void Clear() {
        imageFrame_ = 0;
        textFrame_ = 0;
    }
    void SetImageFrameState(int32_t state) { imageFrame_ = state; }
    int32_t GetImageFrameState() const { return imageFrame_; }
    void SetTextFrameState(int32_t state) { textFrame_ = state; }
    int32_t GetTextFrameState() const { return textFrame_; }

private:
    int32_t imageFrame_ = 0;
    int32_t textFrame_ = 0;
};

// Which of the numbered user actions (1 to 16) have been done since the last reset.
class TipActionTable {
public:
    static constexpr int32_t kActionCount = 16;

    // Any other number changes nothing.
    void NoteAction(int32_t action);
    // False for numbers outside 1 to 16.
    bool IsDone(int32_t action) const;
    void Clear() { done_.fill(0); }

private:
    std::array<int32_t, kActionCount> done_{};
};
