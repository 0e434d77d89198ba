/*
 * Drives a progress dialog through its child controls and with Escape key presses. The shown
 * percent is held between 0 and 100, and PollCancel() reports an Escape while the window stays
 * visible.
 */
#include "widgets/UT_ProgressWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// The controls are found by their fixed ids, as the dialog's users and tests name them.
TEST(ProgressWindow, PercentShownCappedAtOneHundred) {
    UT_ProgressWindow window(nullptr, false, 0);
    const auto* bar = window.findChild<QProgressBar*>("3050");
    const auto* percent = window.findChild<QLabel*>("3051");
    const auto* message = window.findChild<QLabel*>("3052");
    ASSERT_TRUE(bar && percent && message);
    window.SetPercent(40);
    EXPECT_EQ(percent->text(), "40%");
    EXPECT_EQ(bar->value(), 40);
    window.SetPercent(250);
    EXPECT_EQ(percent->text(), "100%");
    EXPECT_EQ(bar->value(), 100);
    // The lower end is held as well: -5 shows as 0%.
    window.SetPercent(-5);
    EXPECT_EQ(percent->text(), "0%");
    window.SetText("Page 4 of 9");
    EXPECT_EQ(message->text(), "Page 4 of 9");
}

TEST(ProgressWindow, EscapeAsksToAbortAndKeepsTheWindowOpen) {
    UT_ProgressWindow window(nullptr, true, 0);
    window.show();
    EXPECT_FALSE(window.PollCancel());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers before it returns and takes no ownership, so the event can live on the
    // stack.
    QCoreApplication::sendEvent(&window, &escape);
    EXPECT_TRUE(window.PollCancel());
    EXPECT_TRUE(window.isVisible());
}

TEST(ProgressWindow, EscapeForAnotherWindowWhilePollingAbortsAndIsHeldBack) {
    UT_ProgressWindow window(nullptr, true, 0);
    window.show();
    QWidget other;
    other.show();
    // postEvent() only queues the key and takes ownership of it, hence the heap. Nothing runs the
    // queue before PollCancel(), so that call has to come upon the key itself.
    QCoreApplication::postEvent(&other,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(window.PollCancel());
}

} // namespace
