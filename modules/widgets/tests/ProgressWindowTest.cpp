#include "widgets/UT_ProgressWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

TEST(ProgressWindow, PercentShownCappedAtOneHundred) {
    UT_ProgressWindow window(nullptr, false, 0);
    window.SetPercent(40);
    EXPECT_EQ(window.PercentLabel(), "40%");
    EXPECT_EQ(window.Bar().value(), 40);
    window.SetPercent(250);
    EXPECT_EQ(window.PercentLabel(), "100%");
    EXPECT_EQ(window.Bar().value(), 100);
    window.SetText("Page 4 of 9");
    EXPECT_EQ(window.MessageLabel(), "Page 4 of 9");
}

TEST(ProgressWindow, EscapeAsksToAbortAndKeepsTheWindowOpen) {
    UT_ProgressWindow window(nullptr, true, 0);
    window.show();
    EXPECT_FALSE(window.PollCancel());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &escape);
    EXPECT_TRUE(window.PollCancel());
    EXPECT_TRUE(window.isVisible());
}

TEST(ProgressWindow, EscapeForAnotherWindowWhilePollingAbortsAndIsHeldBack) {
    UT_ProgressWindow window(nullptr, true, 0);
    window.show();
    QWidget other;
    other.show();
    QCoreApplication::postEvent(&other,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(window.PollCancel());
}

} // namespace
