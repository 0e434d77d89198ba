#pragma once

#include "Utility/UT_ProgressDialog.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress and abort dialog on screen: a bar, its percentage ("40%", never above "100%"),
// a message and a Cancel button. Escape or Enter asks to abort and leaves the window open, as
// Cancel does; the long work polls PollCancel and closes the window when it is done. The bar,
// the percentage and the message carry their fixed control ids as object names.
class UT_ProgressWindow : public QDialog, public UT_ProgressDialog {
public:
    UT_ProgressWindow(QWidget* parent, bool pumpMessages, uint32_t captionId);
    ~UT_ProgressWindow() override;

    void PumpMessages() override;

protected:
    void UpdateControls() override;
    void keyPressEvent(QKeyEvent* event) override;
    // Closing the window through the window system asks to abort too.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QProgressBar* bar_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* message_ = nullptr;
};
