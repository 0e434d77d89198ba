/*
 * Adds wrapped rows to Qt's tab bar, and in single-line mode leaves the work to the base class. In
 * multi-line mode one layout, computed afresh from the tabs' size hints, the bar's width and the
 * current tab, serves painting, clicks and size hints alike, so these agree without stored state.
 * The base class still keeps its own single-row places, which is why the multi-line handlers must
 * not fall through to it.
 */
#include "bw/BrowserTabRows.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

BrowserTabRows::BrowserTabRows(QWidget* parent) : QTabBar(parent) {
    setUsesScrollButtons(true);
    setExpanding(false);
    setDrawBase(false);
}

void BrowserTabRows::SetMultiLine(bool on) {
    multiLine_ = on;
    // The bar's own single row would put scroll arrows over the rows, cut the names short to
    // its widths and light the tab under the pointer by its own places.
    setUsesScrollButtons(!on);
    setElideMode(on ? Qt::ElideNone : Qt::ElideRight);
    setAttribute(Qt::WA_Hover, !on);
    update();
}

std::vector<QRect> BrowserTabRows::LayOutRows(const std::vector<int>& widths, int rowHeight,
                                              int width, int current) {
    std::vector<std::vector<size_t>> rows;
    int x = 0;
    for (size_t tab = 0; tab < widths.size(); ++tab) {
        // A tab that would cross the right edge opens a new row. At width 100, widths 60, 50, 120
        // and 30 give four rows, the 120 alone in its own; the test for no rows lets the first tab
        // in whatever its width.
        if (rows.empty() || x + widths[tab] > width) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(tab);
        x += widths[tab];
    }
    const int count = static_cast<int>(rows.size());
    // If no tab matches, as with a current of -1, the last row counts as the current one and the
    // rows keep their order.
    int currentRow = count - 1;
    for (int row = 0; row < count; ++row) {
        if (std::find(rows[row].begin(), rows[row].end(), static_cast<size_t>(current)) !=
            rows[row].end()) {
            currentRow = row;
        }
    }
    std::vector<QRect> areas(widths.size());
    // With three rows and the current tab in row 0, row 0 goes to place 2, row 1 to place 0 and
    // row 2 to place 1. Adding twice the count keeps the left side of the remainder positive,
    // since the difference can go down to minus the count.
    for (int row = 0; row < count; ++row) {
        // The rows turn round so that the current tab's comes last, the others keeping their
        // order after it.
        const int place = (row - currentRow - 1 + 2 * count) % count;
        int used = 0;
        for (const size_t tab : rows[row]) {
            used += widths[tab];
        }
        const int tabs = static_cast<int>(rows[row].size());
        // A single row keeps its natural widths; a row holding a tab that is too wide has nothing
        // to spare.
        const int spare = count > 1 ? std::max(0, width - used) : 0;
        int left = 0;
        for (int i = 0; i < tabs; ++i) {
            const size_t tab = rows[row][i];
            // The pixels left over from the division go to the first tabs, so the row ends exactly
            // at the edge. Widths 30, 30 and 33 in 100 leave 7 to spare and become 33, 32 and 35.
            const int stretched = widths[tab] + spare / tabs + (i < spare % tabs ? 1 : 0);
            areas[tab] = QRect(left, place * rowHeight, stretched, rowHeight);
            left += stretched;
        }
    }
    return areas;
}

int BrowserTabRows::RowHeight() const {
    int height = 0;
    for (int tab = 0; tab < count(); ++tab) {
        // The tallest tab sets the height for all rows, so that they stack evenly.
        height = std::max(height, tabSizeHint(tab).height());
    }
    return height;
}

std::vector<QRect> BrowserTabRows::Areas(int width) const {
    std::vector<QRect> areas;
    if (!multiLine_) {
        // In a single line the base class decides the places, including any scrolling, and the
        // width passed in is not used.
        for (int tab = 0; tab < count(); ++tab) {
            areas.push_back(tabRect(tab));
        }
        return areas;
    }
    std::vector<int> widths;
    for (int tab = 0; tab < count(); ++tab) {
        widths.push_back(tabSizeHint(tab).width());
    }
    return LayOutRows(widths, RowHeight(), width, currentIndex());
}

int BrowserTabRows::HeightFor(int width) const {
    if (!multiLine_ || count() == 0) {
        return QTabBar::sizeHint().height();
    }
    int bottom = 0;
    for (const QRect& area : Areas(width)) {
        bottom = std::max(bottom, area.y() + area.height());
    }
    return bottom;
}

int BrowserTabRows::RowCount() const {
    if (count() == 0) {
        return 0;
    }
    // Rows are stacked without gaps at one common height, so the division is exact.
    return multiLine_ ? HeightFor(width()) / RowHeight() : 1;
}

QRect BrowserTabRows::TabArea(int tab) const {
    const std::vector<QRect> areas = Areas(width());
    return tab >= 0 && tab < static_cast<int>(areas.size()) ? areas[tab] : QRect();
}

QSize BrowserTabRows::sizeHint() const {
    const QSize single = QTabBar::sizeHint();
    // The height depends on the width the bar has now, so the hint changes when the bar is made
    // narrower or wider.
    return multiLine_ ? QSize(single.width(), HeightFor(width())) : single;
}

QSize BrowserTabRows::minimumSizeHint() const {
    // The minimum width is as small as one row's height, which lets a layout narrow the bar and
    // make the tabs wrap.
    return multiLine_ ? QSize(RowHeight(), HeightFor(width())) : QTabBar::minimumSizeHint();
}

void BrowserTabRows::paintEvent(QPaintEvent* event) {
    if (!multiLine_) {
        QTabBar::paintEvent(event);
        return;
    }
    const std::vector<QRect> areas = Areas(width());
    const int current = currentIndex();
    QStylePainter painter(this);
    const auto sameRow = [&](int a, int b) {
        // The bounds of b are tested before areas is indexed, so callers may ask about the tab
        // before the first or after the last.
        return b >= 0 && b < count() && areas[a].y() == areas[b].y();
    };
    const auto draw = [&](int tab) {
        QStyleOptionTab option;
        initStyleOption(&option, tab);
        // initStyleOption describes the tab in the base class's single row, so the rectangle and
        // the neighbour fields are replaced by those of the wrapped rows. A tab at a row's end
        // must not join the next tab, which lies in another row.
        option.rect = areas[tab];
        const bool before = sameRow(tab, tab - 1);
        const bool after = sameRow(tab, tab + 1);
        option.position = !before && !after ? QStyleOptionTab::OnlyOneTab
                          : !before         ? QStyleOptionTab::Beginning
                          : !after          ? QStyleOptionTab::End
                                            : QStyleOptionTab::Middle;
        option.selectedPosition = before && tab - 1 == current ? QStyleOptionTab::PreviousIsSelected
                                  : after && tab + 1 == current ? QStyleOptionTab::NextIsSelected
                                                                : QStyleOptionTab::NotAdjacent;
        painter.drawControl(QStyle::CE_TabBarTab, option);
    };
    // The current tab last, over its neighbours' edges.
    for (int tab = 0; tab < count(); ++tab) {
        if (tab != current) {
            draw(tab);
        }
    }
    if (current >= 0) {
        draw(current);
    }
}

void BrowserTabRows::mousePressEvent(QMouseEvent* event) {
    if (!multiLine_) {
        QTabBar::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const std::vector<QRect> areas = Areas(width());
        for (int tab = 0; tab < count(); ++tab) {
            if (areas[tab].contains(event->position().toPoint()) && isTabEnabled(tab)) {
                setCurrentIndex(tab);
                // Changing the current tab can turn the rows round, after which areas no longer
                // holds, so the search must stop here.
                break;
            }
        }
    }
    event->accept();
}

void BrowserTabRows::mouseMoveEvent(QMouseEvent* event) {
    if (!multiLine_) {
        QTabBar::mouseMoveEvent(event);
        return;
    }
    // The base class would judge the move by its single-row places, so the event ends here.
    event->accept();
}

void BrowserTabRows::mouseReleaseEvent(QMouseEvent* event) {
    if (!multiLine_) {
        QTabBar::mouseReleaseEvent(event);
        return;
    }
    // The tab was already chosen on the press, which the base class did not see, so the release is
    // kept from it too.
    event->accept();
}
