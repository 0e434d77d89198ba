#pragma once

#include "bw/BrowserFrame.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class DesignBrowser;
class WU_PushButton;
class WU_RadioPair;

// The design browser's options: which attribute's values are its tabs. It starts from the
// browser's choice; OK stores the new one and the browser's tabs follow it, Cancel changes
// nothing, Help shows the dialog's topic.
class DesignBrowserDialog : public QDialog {
public:
    static constexpr uint32_t kChoiceId = 1247;
    static constexpr uint32_t kTemplate = 270;

    DesignBrowserDialog(DesignBrowser& browser, QWidget* parent);
    ~DesignBrowserDialog() override;

    // 0 for "Document Type", 1 for "Kit".
    int32_t GetChoice() const;
    void SetChoice(int32_t choice);
    WU_RadioPair& Choice() const { return *choice_; }

    void accept() override;

private:
    DesignBrowser& browser_;
    std::unique_ptr<WU_RadioPair> choice_;
};

// The frame File New shows the design browser in: the standard frame with one more button, the
// options, at the left of the button row.
class DesignBrowserFrame : public BrowserFrame {
public:
    static constexpr uint32_t kOptionsButtonId = 1101;
    static constexpr uint32_t kOptionsCaption = 9004;
    static constexpr int kOptionsLeft = 80;

    // The window exists when the constructor returns.
    DesignBrowserFrame(QWidget* owner, DesignBrowser& browser,
                       BrowserControlFactory* factory = nullptr, uint32_t closeCommand = 0,
                       BrowserFrameCloseCallback* closeCallback = nullptr, bool modal = true);
    ~DesignBrowserFrame() override;

    WU_PushButton* OptionsButton() const { return options_.get(); }
    // Runs the options dialog modally over the frame.
    void RunOptions();
    // How the dialog is run: exec() unless a test answers in its place.
    std::function<int(DesignBrowserDialog&)> runDialog;

protected:
    // The options button's command runs the options dialog.
    bool OnExtraCommand(uint32_t command) override;
    void CreateExtraButtons(int width) override;
    void SetExtraButtonsFont(const QFont* font, bool redraw) override;
    void LayoutExtraButtons(int y, int left, int lastLeft, int width, int height, int gap) override;

private:
    DesignBrowser& designBrowser_;
    std::unique_ptr<WU_PushButton> options_;
};
