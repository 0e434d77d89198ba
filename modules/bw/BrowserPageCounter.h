#pragma once

#include "bw/BrowserWindowControl.h"
#include "widgets/WU_Controls.h"

#include "Utility/UT_IntRect.h"
#include "Utility/UT_Notifier.h"

#include <memory>

class BrowserControlFactory;
class BrowserPane;
class InstructionsPane;

// The pane box of a browser frame: a titled box with the pane's instruction text and, unless
// the pane is simple, its small drawing, a button that moves to the next entry (enabled with
// more than one) and an "n of count" counter. It reads the pane again on each of its events,
// which it passes on to its own listeners.
class BrowserPageCounter : public BrowserWindowControl,
                           public UT_Listener,
                           public UT_Notifier,
                           private WU_BoxPainter {
public:
    static constexpr uint32_t kInstructionsId = 1000;
    static constexpr uint32_t kButtonId = 1001;
    static constexpr uint32_t kCounterId = 1002;
    static constexpr uint32_t kContentId = 1003;
    static constexpr int kButtonWidth = 70;
    static constexpr int kContentWidth = 34;
    static constexpr int kContentHeight = 44;
    static constexpr int kCounterHeight = 14;

    // The pane and the factory are borrowed and must outlive the box.
    BrowserPageCounter(uint32_t id, QWidget* parent, BrowserPane& pane,
                       BrowserControlFactory& factory, const UT_IntRect& rect);
    ~BrowserPageCounter() override;

    void SetFont(const QFont* font, bool redraw) override;
    // The box's title.
    void SetBoldFont(const QFont* font, bool redraw);

    WU_Label* Instructions() const { return instructions_.get(); }
    WU_PushButton* Button() const { return button_.get(); }
    WU_Label* Counter() const { return counter_.get(); }
    WU_PaintBox* Content() const { return content_.get(); }

    void OnNotify(UT_Notifier* notifier, int32_t event) override;
    // What the box's widget forwards.
    void OnSize(int width, int height) override;

private:
    void Paint(WU_DrawingSurface& surface, const UT_IntRect& client) override;
    void Refresh();

    BrowserPane& pane_;
    InstructionsPane* instructionsPane_;
    BrowserControlFactory& factory_;
    std::unique_ptr<WU_Label> instructions_;
    std::unique_ptr<WU_PaintBox> content_;
    std::unique_ptr<WU_PushButton> button_;
    std::unique_ptr<WU_Label> counter_;
    const QFont* normalFont_ = nullptr;
};
