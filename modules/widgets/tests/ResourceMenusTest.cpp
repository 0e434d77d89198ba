#include "widgets/WU_ResourceMenus.h"

#include "resources/Resources.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A key written in a way Qt cannot read would leave its command without keys and nobody would
// notice; every key of every table must read as one key.
TEST(ResourceMenus, EveryAcceleratorReadsAsOneKey) {
    for (const resources::AcceleratorTable& table : resources::AcceleratorTables()) {
        for (const resources::Accelerator& key : table.keys) {
            SCOPED_TRACE(testing::Message() << table.id << " " << key.keys);
            EXPECT_TRUE(WU_KeySequence(key.keys).has_value());
        }
    }
    EXPECT_EQ(WU_KeySequence("Ctrl+Shift+Tab"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    EXPECT_EQ(WU_KeySequence("Ctrl++"), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(WU_KeySequence("Ctlr+N"), std::nullopt);
    EXPECT_EQ(WU_KeySequence("Ctrl+N, Ctrl+O"), std::nullopt);
}

TEST(ResourceMenus, MenuBarHoldsTheCommandsWithTheirKeys) {
    QMenuBar bar;
    const QList<QAction*> commands = WU_FillMenuBar(bar, 4);
    ASSERT_FALSE(commands.isEmpty());
    QStringList titles;
    for (QAction* action : bar.actions()) {
        titles << action->text();
    }
    EXPECT_EQ(titles.front(), "&File");
    EXPECT_EQ(titles.back(), "&Help");

    auto* open = bar.findChild<QAction*>("command57601");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), "&Open...");
    EXPECT_EQ(open->data().toUInt(), 57601u);
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    auto* next = bar.findChild<QAction*>("command101");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_PageDown));
    // Authoring commands are not on the reading menu.
    EXPECT_EQ(bar.findChild<QAction*>("command32831"), nullptr);

    QMenuBar none;
    EXPECT_TRUE(WU_FillMenuBar(none, 5).isEmpty());
    EXPECT_TRUE(none.actions().isEmpty());
}

// A pop-up menu is the menu's first sub-menu without its title, sub-menus and separators kept,
// and nothing of what follows that sub-menu's end.
TEST(ResourceMenus, PopupMenuHoldsTheFirstSubMenusCommands) {
    QMenu popup;
    const QList<QAction*> commands = WU_FillPopupMenu(popup, 192);
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.size(), popup.findChildren<QAction*>(QRegularExpression("^command")).size());
    EXPECT_NE(popup.findChild<QAction*>("command33101"), nullptr);
    EXPECT_FALSE(popup.actions().front()->isSeparator());
    EXPECT_TRUE(popup.title().isEmpty());
    for (QAction* action : popup.actions()) {
        EXPECT_EQ(action->menu(), nullptr) << action->text().toStdString();
    }

    QMenu none;
    EXPECT_TRUE(WU_FillPopupMenu(none, 5).isEmpty());
    EXPECT_TRUE(none.actions().isEmpty());
}

} // namespace
