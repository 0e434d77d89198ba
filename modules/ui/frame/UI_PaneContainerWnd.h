#pragma once

#include "Utility/UT_Notifier.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;

// The tip panel at the foot of the pane column: it shows the tip the document's tip manager
// names in its notifications.
class UI_PaneContainerWnd : public QWidget, public UT_Listener {
public:
    // The help topic of the panel, wherever it is asked about.
    static constexpr uint32_t kHelpContext = 64;

    explicit UI_PaneContainerWnd(QWidget* parent = nullptr);

    // The numbered string of tip `n` (0 to 19); nothing for another number.
    static std::optional<uint32_t> TipString(int32_t n);

    // Shows tip `n`; a tip whose string cannot be loaded leaves the text as it was.
    void OnNotify(UT_Notifier* notifier, int32_t n) override;

    QLabel* TextWindow() const { return text_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* text_;
};
