/*
 * Makes the controls of a browser frame and its thumbnail grid, handing each one to the caller as
 * a unique_ptr. The methods for controls that build controls of their own take the factory to use
 * as a parameter instead of passing `*this`, so a derived factory given at the top can be handed
 * all the way down. The two Shared() functions supply the plain factories.
 */
#include "bw/BrowserControlFactory.h"

#include "bw/BrowserBackgroundWindow.h"
#include "bw/BrowserListView.h"
#include "bw/BrowserPageCounter.h"
#include "bw/BrowserPaintView.h"
#include "bw/BrowserScrollView.h"
#include "bw/BrowserTabWindow.h"

#include <QLabel>

namespace {
// Captions made here all carry this one id, so an id cannot tell one cell's caption from
// another's.
constexpr uint32_t kCaptionId = 0xFFFF;
} // namespace

std::unique_ptr<BrowserPaintView>
BrowserCellFactory::CreateThumbnailCell(uint32_t id, QWidget* parent, ThumbnailView& view,
                                        BrowserCellFactory& factory, const UT_IntRect& rect) {
    return std::make_unique<BrowserPaintView>(id, parent, view, factory, rect);
}

std::unique_ptr<WU_Label> BrowserCellFactory::CreateCellCaption(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Names are shown as they are: no '&' marks a shortcut, no text is read as rich text.
    label->setTextFormat(Qt::PlainText);
    // Qt leaves a child hidden when it is added to a parent already on screen, so the label is
    // shown explicitly.
    label->show();
    return std::make_unique<WU_Label>(label, kCaptionId);
}

std::unique_ptr<BrowserBackgroundWindow>
BrowserCellFactory::CreatePictureWindow(uint32_t id, QWidget* parent, ThumbnailView& view,
                                        const UT_IntRect& rect) {
    return std::make_unique<BrowserBackgroundWindow>(id, parent, view, rect);
}

BrowserCellFactory& BrowserCellFactory::Shared() {
    // Made on the first call and kept until the program ends. It is a different object from the
    // one BrowserControlFactory::Shared() returns.
    static BrowserCellFactory factory;
    return factory;
}

BrowserControlFactory::~BrowserControlFactory() = default;

std::unique_ptr<BrowserTabWindow> BrowserControlFactory::CreateTabWindow(uint32_t id,
                                                                         QWidget* parent,
                                                                         BrowserSelection* source,
                                                                         const UT_IntRect& rect) {
    return std::make_unique<BrowserTabWindow>(id, parent, source, rect);
}

std::unique_ptr<BrowserListView>
BrowserControlFactory::CreateItemView(uint32_t id, QWidget* parent, BrowserItemList& list,
                                      BrowserControlFactory& factory, const UT_IntRect& rect) {
    return std::make_unique<BrowserListView>(id, parent, list, factory, rect);
}

std::unique_ptr<BrowserScrollView>
BrowserControlFactory::CreateThumbnailGrid(uint32_t id, QWidget* parent, ThumbnailView& view,
                                           BrowserCellFactory& factory, const UT_IntRect& rect) {
    // The grid takes its factory as a pointer, unlike the cells; coming from a reference, it is
    // not null here.
    return std::make_unique<BrowserScrollView>(id, parent, view, &factory, rect);
}

std::unique_ptr<BrowserPageCounter>
BrowserControlFactory::CreatePaneWindow(uint32_t id, QWidget* parent, BrowserPane& pane,
                                        BrowserControlFactory& factory, const UT_IntRect& rect) {
    return std::make_unique<BrowserPageCounter>(id, parent, pane, factory, rect);
}

BrowserControlFactory& BrowserControlFactory::Shared() {
    static BrowserControlFactory factory;
    return factory;
}
