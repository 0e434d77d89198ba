#include "ui/views/UI_MissingPictureMark.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

QColor MarkRed() {
    return {200, 0, 0};
}

// The painter in device pixels over the whole view, unclipped, drawing lines of the mark's red.
void BeginMark(QPainter& painter, Qt::PenStyle style) {
    painter.save();
    painter.resetTransform();
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(MarkRed(), 2, style));
    painter.setBrush(Qt::NoBrush);
}

// The text, cut in the middle to `width`, on a white label framed in red, centred on `at` or
// with its top left there.
void DrawMarkLabel(QPainter& painter, const QString& text, int width, QPoint at, bool centred) {
    const QFontMetrics metrics(painter.font());
    const QString shown = metrics.elidedText(text, Qt::ElideMiddle, std::max(0, width));
    if (shown.isEmpty()) {
        return;
    }
    QRect label = metrics.boundingRect(shown).adjusted(-4, -2, 4, 2);
    if (centred) {
        label.moveCenter(at);
    } else {
        label.moveTopLeft(at);
    }
    painter.fillRect(label, Qt::white);
    painter.setPen(QPen(MarkRed(), 2));
    painter.drawRect(label);
    painter.setPen(MarkRed());
    painter.drawText(label, Qt::AlignCenter, shown);
}

} // namespace

void UI_DrawMissingPictureMark(QPainter& painter, const QRect& area, const QString& file) {
    if (area.width() < 2 || area.height() < 2) {
        return;
    }
    BeginMark(painter, Qt::SolidLine);
    const QRect box = area.adjusted(1, 1, -1, -1);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.topRight());
    DrawMarkLabel(painter, QFileInfo(file).fileName(), box.width() - 8, box.center(), true);
    painter.restore();
}

void UI_DrawMissingMasterMark(QPainter& painter, const QRect& page, const QString& text) {
    if (page.width() < 8 || page.height() < 8) {
        return;
    }
    BeginMark(painter, Qt::DashLine);
    const QRect edge = page.adjusted(2, 2, -2, -2);
    painter.drawRect(edge);
    DrawMarkLabel(painter, text, edge.width() - 16, edge.topLeft() + QPoint(6, 6), false);
    painter.restore();
}
