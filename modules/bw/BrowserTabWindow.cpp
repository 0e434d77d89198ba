/*
 * Keeps a tab bar and a tab source in step in both directions. A change of the bar's current tab
 * goes to the source through OnSelectionChanged, and the source's events come back through
 * OnNotify, which refills the bar or only moves its current tab. Each tab carries its entry's
 * index as tab data, and selection works from that index, not from the tab's position. The
 * rebuilding_ flag is up while the bar is brought to the source's state, so that those changes are
 * not taken for a choice.
 */
#include "bw/BrowserTabWindow.h"

#include "bd/BrowserSelection.h"
#include "bw/BrowserTabRows.h"

#include "widgets/QtConversions.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

namespace {

// The panel under the tabs, drawn as the style draws a tab widget's frame.
class TabPanel : public BrowserForwardingWidget<> {
public:
    // Takes the window's pointer by reference because the panel is made before the tab bar;
    // painting sees the bar once the pointer is set.
    TabPanel(QWidget* parent, BrowserWindowControl& owner, BrowserTabRows*& tabBar)
        : BrowserForwardingWidget(parent, owner), tabBar_(tabBar) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        // The frame overlaps the bar's last pixel row: a bar 24 high in a panel 200 high gives top
        // 23 and a frame 177 high.
        const int top = tabBar_ != nullptr ? tabBar_->height() - 1 : 0;
        option.rect = QRect(0, top, width(), height() - top);
        option.shape = QTabBar::RoundedNorth;
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    }

private:
    BrowserTabRows*& tabBar_;
};

} // namespace

BrowserTabWindow::BrowserTabWindow(uint32_t id, QWidget* parent, BrowserSelection* source,
                                   const UT_IntRect& rect)
    : BrowserWindowControl(id), source_(source) {
    auto* panel = new TabPanel(parent, *this, tabBar_);
    Adopt(panel, panel);
    panel->setObjectName(QStringLiteral("BrowserTabWindow"));
    tabBar_ = new BrowserTabRows(panel);
    tabBar_->SetMultiLine(source_ != nullptr && source_->IsMultiLine());
    QObject::connect(tabBar_, &QTabBar::currentChanged, panel, [this](int tab) {
        if (!rebuilding_) {
            OnSelectionChanged(tab);
        }
    });
    panel->setGeometry(wq::ToQRect(rect));
    RebuildTabs();
    panel->show();
    // Listening starts last, so an event from the source finds the panel and its tabs already
    // made.
    if (source_ != nullptr) {
        source_->AddListener(this);
    }
}

BrowserTabWindow::~BrowserTabWindow() {
    if (tabBar_ != nullptr) {
        QObject::disconnect(tabBar_, nullptr, nullptr, nullptr);
    }
}

// With a bar 24 high, a window of 300 x 200 gives left 2, top 26, right 298, bottom 198.
UT_IntRect BrowserTabWindow::DisplayRectFor(int width, int height) const {
    const int top = tabBar_->HeightFor(width);
    return UT_IntRect{kPanelBorder, top + kPanelBorder, width - kPanelBorder,
                      height - kPanelBorder};
}

void BrowserTabWindow::SizeForDisplay(int displayWidth, int displayHeight, int& width,
                                      int& height) const {
    // The width comes first because the bar's height depends on it. A display area of 296 x 172
    // under a bar 24 high gives 300 x 200, the reverse of DisplayRectFor.
    width = displayWidth + 2 * kPanelBorder;
    height = displayHeight + tabBar_->HeightFor(width) + 2 * kPanelBorder;
}

void BrowserTabWindow::RebuildTabs() {
    // Removing and adding tabs can move QTabBar's current tab and emit currentChanged; without the
    // flag the source would be told to select those passing tabs.
    rebuilding_ = true;
    while (tabBar_->count() > 0) {
        tabBar_->removeTab(0);
    }
    if (source_ != nullptr) {
        for (int32_t index = 0; index < source_->GetTabCount(); ++index) {
            std::string name;
            if (source_->GetTabName(index, name)) {
                const int tab = tabBar_->addTab(wq::ToQString(name));
                // A skipped entry leaves the tabs numbered apart from the source's entries.
                tabBar_->setTabData(tab, index);
            }
        }
    }
    // The bar is sized only after it is filled, since wrapped tabs set its height.
    const int width = Widget() != nullptr ? Widget()->width() : 0;
    tabBar_->setGeometry(0, 0, width, tabBar_->HeightFor(width));
    ShowSourceCurrent();
    rebuilding_ = false;
}

// Looks for the tab that carries the source's current entry. If that entry has no tab, the bar
// stays as it is.
void BrowserTabWindow::ShowSourceCurrent() {
    if (source_ == nullptr) {
        return;
    }
    const int32_t current = source_->GetCurrent();
    for (int tab = 0; tab < tabBar_->count(); ++tab) {
        if (tabBar_->tabData(tab).toInt() == current) {
            // The old value is put back, not false, because RebuildTabs calls this with the flag
            // already up.
            const bool was = rebuilding_;
            rebuilding_ = true;
            tabBar_->setCurrentIndex(tab);
            rebuilding_ = was;
            return;
        }
    }
}

void BrowserTabWindow::OnSelectionChanged(int tab) {
    if (source_ != nullptr && tab >= 0) {
        source_->Select(tabBar_->tabData(tab).toInt());
        // A source that refused (while one name is shown) keeps its own tab.
        ShowSourceCurrent();
    }
    AfterSelectionChanged();
}

bool BrowserTabWindow::SelectTab(int tab) {
    if (source_ == nullptr || tab < 0 || tab >= tabBar_->count()) {
        return false;
    }
    // The entry is read first: setCurrentIndex runs OnSelectionChanged before it returns, and a
    // source that answers with event 0 has the tabs rebuilt and perhaps renumbered. Comparing
    // entries afterwards shows whether the source accepted the choice.
    const int32_t entry = tabBar_->tabData(tab).toInt();
    tabBar_->setCurrentIndex(tab);
    return source_->GetCurrent() == entry;
}

bool BrowserTabWindow::NextTab() {
    const int tab = tabBar_->currentIndex();
    return tab >= 0 && tab < tabBar_->count() - 1 && SelectTab(tab + 1);
}

bool BrowserTabWindow::PreviousTab() {
    const int tab = tabBar_->currentIndex();
    return tab > 0 && SelectTab(tab - 1);
}

int BrowserTabWindow::CurrentTab() const {
    return tabBar_->currentIndex();
}

int BrowserTabWindow::TabCount() const {
    return tabBar_->count();
}

void BrowserTabWindow::OnSize(int width, int) {
    tabBar_->setGeometry(0, 0, width, tabBar_->HeightFor(width));
}

void BrowserTabWindow::OnNotify(UT_Notifier*, int32_t event) {
    if (event == 0) {
        // The tabs are rebuilt before the listeners hear of it, so a layout done in answer
        // measures the new bar.
        RebuildTabs();
        NotifyListeners(0);
    } else {
        ShowSourceCurrent();
    }
}
