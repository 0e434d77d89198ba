/*
 * Paints the four browser button pictures as shapes on a common grid and returns them as icons.
 * UI_BrowserTabIcon prepares a transparent pixmap, centres and scales the grid once, then calls
 * one drawing function, which can therefore work in grid units alone. Pen and brush carry over
 * from one shape to the next, so the order of the painter calls matters.
 */
#include "ui/frame/UI_BrowserTabBarIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>

namespace {

// Every picture is drawn on a grid of 40 by 32 units, scaled to the size asked for.
constexpr qreal kTabIconWidth = 40.0;
constexpr qreal kTabIconHeight = 32.0;

const QColor kTabIconInk(40, 40, 48);
const QColor kTabIconPaper(255, 255, 250);

// A sheet of paper with a folded corner, the ground of the text and layout pictures.
void DrawTabSheet(QPainter& painter) {
    // The outline cuts the top right corner from (27, 1) to (33, 7); the two lines drawn after it
    // form the fold along that cut.
    const QPolygonF sheet({{8, 1}, {27, 1}, {33, 7}, {33, 31}, {8, 31}});
    painter.setPen(QPen(kTabIconInk, 1.2));
    painter.setBrush(kTabIconPaper);
    painter.drawPolygon(sheet);
    painter.drawLine(QPointF(27, 1), QPointF(27, 7));
    painter.drawLine(QPointF(27, 7), QPointF(33, 7));
}

void DrawTextPicture(QPainter& painter) {
    DrawTabSheet(painter);
    painter.setPen(QPen(QColor(40, 70, 170), 2.0, Qt::SolidLine, Qt::RoundCap));
    // A heading, then lines of a paragraph of uneven length.
    painter.drawLine(QPointF(12, 6), QPointF(23, 6));
    painter.setPen(QPen(kTabIconInk, 1.4, Qt::SolidLine, Qt::RoundCap));
    // Right-hand ends of six lines that start at x 12. With a step of 3.4 from y 12 the last one
    // falls at y 29, above the sheet's foot at 31.
    const qreal ends[] = {29, 29, 26, 29, 29, 21};
    qreal y = 12;
    for (const qreal end : ends) {
        painter.drawLine(QPointF(12, y), QPointF(end, y));
        y += 3.4;
    }
}

void DrawImagesPicture(QPainter& painter) {
    const QRectF frame(3, 4, 34, 25);
    painter.setPen(QPen(kTabIconInk, 1.2));
    painter.setBrush(QColor(150, 200, 240));
    painter.drawRect(frame);
    // The pen stays off from here, so the disc and the hills get no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 200, 40));
    painter.drawEllipse(QPointF(28, 11), 3.5, 3.5);
    // The hills begin and end on the frame's lower corners, (3, 29) and (37, 29), so a change to
    // the frame needs a change here.
    const QPolygonF hills({{3, 29}, {13, 14}, {20, 22}, {25, 17}, {37, 29}});
    painter.setBrush(QColor(60, 140, 70));
    painter.drawPolygon(hills);
}

void DrawColourPicture(QPainter& painter) {
    const QColor swatches[] = {QColor(220, 40, 40), QColor(250, 190, 30), QColor(40, 110, 210),
                               QColor(50, 160, 80)};
    painter.setPen(QPen(kTabIconInk, 1.0));
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(swatches[i]);
        // The remainder picks the column and the quotient the row: swatch 3 lands at (4 + 17, 2 +
        // 15) = (21, 17). Swatches of 15 by 13 leave a gap of 2 both ways.
        painter.drawRoundedRect(QRectF(4 + (i % 2) * 17, 2 + (i / 2) * 15, 15, 13), 2, 2);
    }
}

void DrawLayoutPicture(QPainter& painter) {
    DrawTabSheet(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(210, 80, 70));
    painter.drawRect(QRectF(11, 5, 14, 9));
    painter.setBrush(QColor(40, 110, 210));
    painter.drawRect(QRectF(11, 16, 9, 12));
    painter.setBrush(QColor(120, 120, 130));
    painter.drawRect(QRectF(22, 16, 8, 3));
    painter.drawRect(QRectF(22, 21, 8, 3));
    // Ends at y 28, level with the foot of the blue block at 16 + 12.
    painter.drawRect(QRectF(22, 26, 6, 2));
}

} // namespace

QIcon UI_BrowserTabIcon(UI_BrowserTabPicture picture, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio fits the whole grid without distorting it: 48 by 36 gives min(1.2, 1.125)
    // = 1.125, a drawing 45 wide with 1.5 left over on each side.
    const qreal scale = std::min(size.width() / kTabIconWidth, size.height() / kTabIconHeight);
    // The translation must come before the scaling; the other way round, the offset would itself
    // be scaled.
    painter.translate((size.width() - kTabIconWidth * scale) / 2,
                      (size.height() - kTabIconHeight * scale) / 2);
    painter.scale(scale, scale);
    switch (picture) {
    case UI_BrowserTabPicture::Text:
        DrawTextPicture(painter);
        break;
    case UI_BrowserTabPicture::Images:
        DrawImagesPicture(painter);
        break;
    case UI_BrowserTabPicture::Colour:
        DrawColourPicture(painter);
        break;
    case UI_BrowserTabPicture::Layout:
        DrawLayoutPicture(painter);
        break;
    }
    // Painting has to finish before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}
