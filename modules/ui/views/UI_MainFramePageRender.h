#pragma once

#include <QImage>

class BookWorkspaceInterface;
class Page;

// Draws a page of the book through the page renderer into an image of the page's size at
// `pixelsPerMm`: what the main window's page view paints until the editing page views come.
// A null image when the page cannot be drawn.
QImage UI_RenderPageImage(BookWorkspaceInterface& book, Page& page, double widthMicrometres,
                          double heightMicrometres, double pixelsPerMm);
