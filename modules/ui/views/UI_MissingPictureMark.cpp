#include "ui/views/UI_MissingPictureMark.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

void UI_DrawMissingPictureMark(QPainter& painter, const QRect& area, const QString& file) {
    if (area.width() < 2 || area.height() < 2) {
        return;
    }
    painter.save();
    painter.resetTransform();
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(200, 0, 0), 2));
    painter.setBrush(Qt::NoBrush);
    const QRect box = area.adjusted(1, 1, -1, -1);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.topRight());
    const QFontMetrics metrics(painter.font());
    const QString name = metrics.elidedText(QFileInfo(file).fileName(), Qt::ElideMiddle,
                                            std::max(0, box.width() - 8));
    if (!name.isEmpty()) {
        QRect label = metrics.boundingRect(name).adjusted(-3, -2, 3, 2);
        label.moveCenter(box.center());
        painter.fillRect(label, Qt::white);
        painter.drawRect(label);
        painter.setPen(QColor(200, 0, 0));
        painter.drawText(label, Qt::AlignCenter, name);
    }
    painter.restore();
}

void UI_DrawMissingMasterMark(QPainter& painter, const QRect& page, const QString& text) {
    if (page.width() < 8 || page.height() < 8) {
        return;
    }
    painter.save();
    painter.resetTransform();
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor red(200, 0, 0);
    painter.setPen(QPen(red, 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    const QRect edge = page.adjusted(2, 2, -2, -2);
    painter.drawRect(edge);
    const QFontMetrics metrics(painter.font());
    const QString shown = metrics.elidedText(text, Qt::ElideMiddle, std::max(0, edge.width() - 16));
    if (!shown.isEmpty()) {
        QRect label = metrics.boundingRect(shown).adjusted(-4, -2, 4, 2);
        label.moveTopLeft(edge.topLeft() + QPoint(6, 6));
        painter.fillRect(label, Qt::white);
        painter.setPen(QPen(red, 2));
        painter.drawRect(label);
        painter.setPen(red);
        painter.drawText(label, Qt::AlignCenter, shown);
    }
    painter.restore();
}
