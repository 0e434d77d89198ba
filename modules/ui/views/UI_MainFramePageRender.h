#pragma once

#include <QImage>

#include <memory>

class BookWorkspaceInterface;
class Page;
class WU_Dib;

// Draws a page of the book through the page renderer into an image of the page's size at
// `pixelsPerMm`: what the main window's page view paints until the editing page views come.
// A null image when the page cannot be drawn.
QImage UI_RenderPageImage(BookWorkspaceInterface& book, Page& page, double widthMicrometres,
                          double heightMicrometres, double pixelsPerMm);
// The same drawing as a 24-bit bitmap; null when the page cannot be drawn.
std::unique_ptr<WU_Dib> UI_RenderPageBitmap(BookWorkspaceInterface& book, Page& page,
                                            double widthMicrometres, double heightMicrometres,
                                            double pixelsPerMm);
