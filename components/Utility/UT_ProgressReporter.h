#pragma once

#include <functional>
#include <string>
#include <string_view>

// Where a long piece of work reports how far it has come.
class UT_ProgressSink {
public:
    virtual ~UT_ProgressSink();
    virtual void SetText(std::string_view text) = 0;
    virtual void SetTextAndPercent(std::string_view text, int percent) = 0;
    virtual void SetPercent(int percent) = 0;
    virtual void Clear() = 0;
};

// Progress shown as text in a pane of a window's status bar, "text - 40%". A reporter that
// goes away empties its pane.
class UT_ProgressReporter : public UT_ProgressSink {
public:
    // `owner` is the window whose status bar shows the text (null: the main window); it is
    // handed to the application services and never followed here.
    UT_ProgressReporter(const void* owner, int pane);
    UT_ProgressReporter(const UT_ProgressReporter&) = delete;
    UT_ProgressReporter& operator=(const UT_ProgressReporter&) = delete;
    ~UT_ProgressReporter() override;

    void SetText(std::string_view text) override;
    void SetTextAndPercent(std::string_view text, int percent) override;
    void SetPercent(int percent) override;
    void Clear() override;

    // Writes `text` into `pane` of the owner's status bar; false when it has none.
    bool Show(int pane, std::string_view text);
    // What the pane shows between reports (empty when not set): a pane shared with a standing
    // line gets that line back when the work ends.
    void SetRestingText(std::function<std::string()> resting) { resting_ = std::move(resting); }

    const std::string& GetText() const { return text_; }
    int GetPercent() const { return percent_; }

private:
    const void* owner_;
    int pane_;
    std::string text_;
    int percent_ = 0;
    std::function<std::string()> resting_;
};
