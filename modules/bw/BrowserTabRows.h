#pragma once

#include <QRect>
#include <QTabBar>

#include <vector>

// The tab bar of a browser's tab window. Multi-line, the tabs that do not fit the width wrap into
// further rows, as a multi-line tab control does: when there are several rows each is stretched
// to the full width, and the row of the current tab is the lowest, next to the panel it opens.
// Single-line, it is a plain tab bar whose tabs scroll when they do not fit.
class BrowserTabRows : public QTabBar {
public:
    explicit BrowserTabRows(QWidget* parent);

    void SetMultiLine(bool on);
    bool IsMultiLine() const { return multiLine_; }
    // The bar's height at that width: one row's height for each row the tabs take.
    int HeightFor(int width) const;
    int RowCount() const;
    // Where the tab is drawn and takes clicks, in the bar's coordinates.
    QRect TabArea(int tab) const;

    // The rectangles of tabs of these widths in rows `width` wide, the row holding `current`
    // lowest; a tab wider than the row has a row of its own.
    static std::vector<QRect> LayOutRows(const std::vector<int>& widths, int rowHeight, int width,
                                         int current);

protected:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<QRect> Areas(int width) const;
    int RowHeight() const;

    bool multiLine_ = false;
};
