#pragma once

#include <QIcon>
#include <QSize>

// The pictures of the browser buttons at the head of the pane column, drawn at the size asked
// for: lines of text for the text browser, a landscape for the images, four swatches for the
// colour schemes and a page of blocks for the layouts. Disabled buttons grey them as Qt does.
enum class UI_BrowserTabPicture { Text, Images, Colour, Layout };

QIcon UI_BrowserTabIcon(UI_BrowserTabPicture picture, QSize size);
