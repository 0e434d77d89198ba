#pragma once

#include <QRect>
#include <QString>

class QPainter;

// How a frame whose picture file cannot be read shows it: a red box with both diagonals across
// the frame's area, and the file's name (its last part) on a white label in the middle, cut to
// the frame's width.
void UI_DrawMissingPictureMark(QPainter& painter, const QRect& area, const QString& file);

// How a page drawn on a master whose book file is missing shows it: a dashed red line just
// inside the page's edge, and the text (which names the files) on a white label at its top left,
// cut to the page's width.
void UI_DrawMissingMasterMark(QPainter& painter, const QRect& page, const QString& text);
