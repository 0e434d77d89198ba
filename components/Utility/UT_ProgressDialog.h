#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A modeless progress and abort dialog that long work polls (printing renders pages in-process
// and polls it from the engine's callback). This class keeps the dialog's state and rules; the
// user-interface layer derives the window, which draws the state and pumps the events.
class UT_ProgressDialog {
public:
    // Resource and control numbers of the dialog's layout.
    static constexpr uint32_t kDialogId = 2006;
    static constexpr int kProgressControl = 3050;
    static constexpr int kPercentControl = 3051;
    static constexpr int kMessageControl = 3052;
    // Range and step of the progress bar.
    static constexpr int kMaxPercent = 100;
    static constexpr int kStep = 10;

    // With `pumpMessages`, PollCancel pumps waiting events first. A caption id of 0 keeps the
    // layout's own caption.
    UT_ProgressDialog(bool pumpMessages, uint32_t captionId);
    UT_ProgressDialog(const UT_ProgressDialog&) = delete;
    UT_ProgressDialog& operator=(const UT_ProgressDialog&) = delete;
    virtual ~UT_ProgressDialog();

    // Clamps to 0..100, moves the bar there and shows it as "40%".
    void SetPercent(int percent);
    void SetText(std::string_view text);
    // Pumps events when the dialog was made to, then answers whether the user asked to abort.
    bool PollCancel();
    // The dialog's Cancel button: asks to abort and leaves the dialog open.
    void OnCancel();

    // Handles waiting events until none is left or an abort was asked for. The window decides
    // per event, as Route says.
    virtual void PumpMessages() = 0;

    bool IsAborted() const { return aborted_; }
    int GetPercent() const { return percent_; }
    const std::string& GetPercentText() const { return percentText_; }
    const std::string& GetText() const { return text_; }
    // The caption to show: the numbered string of the caption id; nothing for id 0 or when the
    // string does not exist.
    std::optional<std::string> LoadCaption() const;

    // What the pump does with one waiting event while the dialog is polled: paints always go
    // through, other events only when they are for the dialog or one of its controls; Escape
    // or Enter in any window asks to abort; a request to quit is not dispatched but asks to
    // abort and is posted again for the outer event loop.
    enum class EventKind { Paint, Quit, EscapeKey, EnterKey, Other };
    struct EventRoute {
        bool dispatch;
        bool abort;
        bool postQuitAgain;
    };
    static EventRoute Route(EventKind kind, bool forDialog);

protected:
    // Draws the state into the window's controls.
    virtual void UpdateControls() = 0;
    void SetAborted() { aborted_ = true; }

private:
    bool pumpMessages_;
    uint32_t captionId_;
    bool aborted_ = false;
    int percent_ = 0;
    std::string percentText_;
    std::string text_;
};
