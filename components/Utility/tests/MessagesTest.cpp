/*
 * The message functions find the application through global state that a FakeApplication supplies
 * while it exists, so creating or destroying one changes what the same call returns. The first
 * test crosses five message functions with four settings and compares the answer and the recorded
 * boxes. The other two cover formatted strings, the status bar and the limits on long texts.
 */
#include "Utility/UT_Messages.h"

#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The tests register a string under kSaving but none under kMissing, so looking up the second one
// fails.
constexpr uint32_t kSaving = 10019;
constexpr uint32_t kMissing = 4242;

// NoServices means that no FakeApplication exists at all, while NoApplication means one exists but
// reports that it has no application. Both must lead to the same answer.
enum class Setting { NoServices, NoApplication, MissingString, Shown };

// The answer of each message function in each setting: without an application nothing is
// shown and each function has its fixed answer; a missing string shows nothing either.
TEST(Messages, AnswersWithAndWithoutAnApplication) {
    using A = UT_MessageAnswer;
    struct Row {
        const char* name;
        // The wrapper gives the five functions one signature, so a single loop can call them with
        // the same arguments.
        std::function<A(uint32_t)> call;
        UT_MessageKind kind;
        A noApplication;
        A missingString;
    };
    // The two failure answers can differ within one function: yes/no answers No without an
    // application but Cancel when the string is missing, and information answers Ok in the first
    // case and None in the second.
    const Row rows[] = {
        {"info", [](uint32_t id) { return ShowInfoMessage(id, "Book1", 3); },
         UT_MessageKind::Information, A::Ok, A::None},
        {"error", [](uint32_t id) { return ShowErrorMessage(id, "Book1", 3); },
         UT_MessageKind::Error, A::Ok, A::None},
        {"ok/cancel", [](uint32_t id) { return AskOkCancel(id, "Book1", 3); },
         UT_MessageKind::OkCancel, A::Cancel, A::Cancel},
        {"yes/no", [](uint32_t id) { return AskYesNo(id, "Book1", 3); }, UT_MessageKind::YesNo,
         A::No, A::Cancel},
        {"yes/no/cancel", [](uint32_t id) { return AskYesNoCancel(id, "Book1", 3); },
         UT_MessageKind::YesNoCancel, A::Cancel, A::Cancel},
    };
    for (const Row& row : rows) {
        for (const Setting setting : {Setting::NoServices, Setting::NoApplication,
                                      Setting::MissingString, Setting::Shown}) {
            SCOPED_TRACE(std::string(row.name) + " in setting " +
                         std::to_string(static_cast<int>(setting)));
            // The fake is declared inside the loop so that each setting starts with no recorded
            // boxes and the previous fake is gone before NoServices is tried.
            std::unique_ptr<FakeApplication> app;
            if (setting != Setting::NoServices) {
                app = std::make_unique<FakeApplication>();
                app->hasApplication = setting != Setting::NoApplication;
                // The string is registered even when there is no application, so an empty box list
                // there cannot be blamed on a missing string.
                app->strings[kSaving] = "Saving %s, page %d";
                // Yes is not a fixed answer of any row, so getting it back shows that the answer
                // came from the box.
                app->answer = A::Yes;
            }
            const A answer = row.call(setting == Setting::MissingString ? kMissing : kSaving);
            switch (setting) {
            case Setting::NoServices:
            case Setting::NoApplication:
                EXPECT_EQ(answer, row.noApplication);
                break;
            case Setting::MissingString:
                EXPECT_EQ(answer, row.missingString);
                break;
            case Setting::Shown:
                EXPECT_EQ(answer, A::Yes);
                // This check is fatal because the next lines read the first box.
                ASSERT_EQ(app->boxes.size(), 1u);
                EXPECT_EQ(app->boxes[0].kind, row.kind);
                EXPECT_EQ(app->boxes[0].text, "Saving Book1, page 3");
                break;
            }
            if (app && setting != Setting::Shown) {
                EXPECT_TRUE(app->boxes.empty());
            }
        }
    }
}

TEST(Messages, FormattedTextAndStatusBar) {
    // With no fake alive, ShowStatusMessage still answers true, whereas SetStatusText answers
    // false.
    EXPECT_TRUE(NoApplication());
    EXPECT_EQ(FormatResourceString(kSaving), std::nullopt);
    EXPECT_TRUE(ShowStatusMessage(kSaving));
    EXPECT_FALSE(SetStatusText("Ready"));

    FakeApplication app;
    EXPECT_FALSE(NoApplication());
    app.strings[kSaving] = "Saving...";
    app.strings[1] = "%d%d%d%d%d%d%d%d%d%d";
    app.strings[2] = "%s %d"; // fewer conversions than arguments: the rest are ignored
    // Ten conversions take the ten values in order, giving one digit for each.
    EXPECT_EQ(FormatResourceString(1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9), "0123456789");
    EXPECT_EQ(FormatResourceString(2, "page", 4, "unused", 5.5), "page 4");
    EXPECT_EQ(FormatResourceString(kMissing, 1), std::nullopt);

    EXPECT_TRUE(ShowStatusMessage(kSaving));
    EXPECT_FALSE(ShowStatusMessage(kMissing));
    EXPECT_TRUE(SetStatusPaneText(2, "50%"));
    // Three calls were made but only two panes were written, because the missing string reached
    // none. The status message went to pane 0 with a null window.
    ASSERT_EQ(app.panes.size(), 2u);
    EXPECT_EQ(app.panes[0].pane, 0);
    EXPECT_EQ(app.panes[0].text, "Saving...");
    EXPECT_EQ(app.panes[0].window, nullptr);
    EXPECT_EQ(app.panes[1].pane, 2);

    // No main window or no status bar: nothing shown, a false answer.
    app.hasStatusBar = false;
    EXPECT_FALSE(ShowStatusMessage(kSaving));
    EXPECT_FALSE(SetStatusText("Ready"));
}

TEST(Messages, LongStringsAndArgumentsAreBounded) {
    FakeApplication app;
    // Only the first 249 bytes of a string are used as the format.
    app.strings[1] = std::string(249, 'a') + "%s";
    app.strings[2] = "%s%s";
    app.strings[3] = "%d %s";
    // The 249 letters fill the part of the string that is used, so the %s behind them is cut off
    // and its argument never appears.
    EXPECT_EQ(FormatResourceString(1, "never seen"), std::string(249, 'a'));
    // The result has its own limit of 255 bytes: 200 of x leave room for 55 of y.
    EXPECT_EQ(FormatResourceString(2, std::string(200, 'x'), std::string(200, 'y')),
              std::string(200, 'x') + std::string(55, 'y'));
    // A text where a number belongs is shown as an error text, not used as a number.
    EXPECT_EQ(ShowErrorMessage(3, "Book1", 3), UT_MessageAnswer::Ok);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text, "<%d: wrong argument> <%s: wrong argument>");
}

} // namespace
