/*
 * Runs the two modal input dialogs and checks which text they hand back. Run blocks until the
 * dialog closes, so each test first queues an action that edits, accepts or rejects from inside
 * the dialog's loop. The string passed to Run serves both ways: it goes in as the starting text
 * and is overwritten only when the dialog is accepted.
 */
#include "widgets/UT_ComboInputDialog.h"
#include "widgets/UT_TextInputDialog.h"

#include "widgets/UT_QtApplicationServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Acts on the dialog once its modal loop runs, as the user would.
void WhenShown(std::function<void()> act) {
    // The zero timer fires when an event loop next runs, which is the one inside Run. It must
    // therefore be queued before Run is called; after it would be too late, as nothing would close
    // the dialog.
    QTimer::singleShot(0, std::move(act));
}

// `result` is the text passed into Run and `selected` is what it must hold afterwards.
struct PrefixCase {
    std::string result;
    std::string defaultChoice;
    std::string selected;
};

// The queued action only accepts, so what comes back is the entry Run selected by itself. "Ch"
// fits both chapters and takes the first; an empty text goes on to the default, so "In" finds
// Index; when neither finds an entry, the first one, Cover, is taken.
TEST(ComboInputDialog, SelectsTheFirstEntryBeginningWithTheTextOrTheDefault) {
    const PrefixCase cases[] = {
        {"Ch", "", "Chapter 1"},
        {"Chapter 2", "Index", "Chapter 2"},
        {"", "In", "Index"},
        {"", "", "Cover"},
        {"", "Nothing", "Cover"},
        // A text no entry begins with goes on to the default.
        {"Zebra", "Index", "Index"},
    };
    for (const PrefixCase& c : cases) {
        UT_ComboInputDialog dialog(nullptr);
        for (const char* choice : {"Cover", "Chapter 1", "Chapter 2", "Index"}) {
            ASSERT_GT(dialog.AddChoice(choice), 0);
        }
        dialog.SetDefaultChoice(c.defaultChoice);
        std::string result = c.result;
        WhenShown([&] { dialog.accept(); });
        EXPECT_EQ(dialog.Run("Section", "Choose one", result), QDialog::Accepted);
        EXPECT_EQ(result, c.selected)
            << "text '" << c.result << "' default '" << c.defaultChoice << "'";
    }
}

TEST(ComboInputDialog, HoldsAtMostThreeThousandChoices) {
    UT_ComboInputDialog dialog(nullptr);
    for (int i = 1; i <= UT_ComboInputDialog::kMaxChoices; ++i) {
        // AddChoice returns the new number of choices, or -1 once the list is full.
        ASSERT_EQ(dialog.AddChoice("Page " + std::to_string(i)), i);
    }
    EXPECT_EQ(dialog.AddChoice("one too many"), -1);
    EXPECT_EQ(dialog.ChoiceCount(), 3000);
    // "Page 300" stands earlier in the list but must not match: the entry has to begin with the
    // text, not the text with the entry.
    std::string result = "Page 3000";
    WhenShown([&] {
        EXPECT_EQ(dialog.List().count(), 3000);
        dialog.accept();
    });
    ASSERT_EQ(dialog.Run("", "", result), QDialog::Accepted);
    EXPECT_EQ(result, "Page 3000");
}

TEST(ComboInputDialog, DoubleClickChoosesAndCancelKeepsTheCallersText) {
    UT_ComboInputDialog dialog(nullptr);
    dialog.AddChoice("Cover");
    dialog.AddChoice("Index");
    std::string result = "Cover";
    WhenShown([&] {
        QListWidgetItem* index = dialog.List().item(1);
        dialog.List().setCurrentItem(index);
        // Nothing else closes the dialog, so the double click itself must accept it. Emitting the
        // signal does not move the current row, which is why it is set first.
        emit dialog.List().itemDoubleClicked(index);
    });
    EXPECT_EQ(dialog.Run("", "", result), QDialog::Accepted);
    EXPECT_EQ(result, "Index");

    WhenShown([&] { dialog.reject(); });
    EXPECT_EQ(dialog.Run("", "", result), QDialog::Rejected);
    EXPECT_EQ(result, "Index");
}

TEST(TextInputDialog, OkTakesTheEditedTextCancelLeavesItAndInputStopsAt255) {
    UT_QtApplicationServices services("Quillmark");
    // Only 7001 is given a string; the run with 7002 as its second id must still work.
    services.SetStrings({{7001, "New name"}});
    UT_InstallApplicationServices(&services);
    UT_TextInputDialog dialog(nullptr);
    std::string text = "Old";
    WhenShown([&] {
        // The editor cuts the 300 characters to 255 even though they are set from code and not
        // typed.
        dialog.Editor().setText(QString(300, QChar('x')));
        dialog.accept();
    });
    EXPECT_EQ(dialog.RunWithIds(7001, 7002, text), QDialog::Accepted);
    EXPECT_EQ(text, std::string(255, 'x'));

    text = "Kept";
    WhenShown([&] {
        dialog.Editor().setText("Thrown away");
        dialog.reject();
    });
    EXPECT_EQ(dialog.Run("a", "b", text), QDialog::Rejected);
    EXPECT_EQ(text, "Kept");
    UT_InstallApplicationServices(nullptr);
}

// The controls are found by object name, which is their id in decimal. Both dialogs use 3001 for
// the first line, but the second is 3011 in the text dialog and 3010 in the list dialog. The
// lookups come after Run, as the texts are passed there, and a rejected dialog still keeps its
// controls.
TEST(InputDialogs, ControlsCarryTheirFixedIds) {
    UT_TextInputDialog text(nullptr);
    UT_ComboInputDialog combo(nullptr);
    combo.AddChoice("Cover");
    std::string edited = "Old";
    WhenShown([&] { text.reject(); });
    text.Run("Prompt", "Hint", edited);
    std::string chosen;
    WhenShown([&] { combo.reject(); });
    combo.Run("Section", "Choose one", chosen);

    const auto* textFirst = text.findChild<QLabel*>("3001");
    const auto* textSecond = text.findChild<QLabel*>("3011");
    const auto* edit = text.findChild<QLineEdit*>("3021");
    // findChild gives null when name or type does not match, so this has to hold before the
    // pointers are used.
    ASSERT_TRUE(textFirst && textSecond && edit);
    EXPECT_EQ(textFirst->text(), "Prompt");
    EXPECT_EQ(textSecond->text(), "Hint");
    EXPECT_EQ(edit->text(), "Old");

    const auto* comboFirst = combo.findChild<QLabel*>("3001");
    const auto* comboSecond = combo.findChild<QLabel*>("3010");
    const auto* list = combo.findChild<QListWidget*>("3004");
    ASSERT_TRUE(comboFirst && comboSecond && list);
    EXPECT_EQ(comboFirst->text(), "Section");
    EXPECT_EQ(comboSecond->text(), "Choose one");
    EXPECT_EQ(list->count(), 1);
}

} // namespace
