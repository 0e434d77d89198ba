#pragma once

#include "widgets/WU_ControlFactory.h"

#include "Utility/UT_IntRect.h"

#include <cstdint>
#include <memory>

class BrowserBackgroundWindow;
class BrowserItemList;
class BrowserListView;
class BrowserPageCounter;
class BrowserPane;
class BrowserPaintView;
class BrowserScrollView;
class BrowserSelection;
class BrowserTabWindow;
class ThumbnailView;
class QWidget;

// The controls of a thumbnail grid: the inner controls of every browser window plus a cell, its
// caption and its picture. A grid made without a factory uses Shared().
class BrowserCellFactory : public WU_ControlFactory {
public:
    // A cell over the view, made hidden; it makes its caption and picture through `factory`.
    virtual std::unique_ptr<BrowserPaintView> CreateThumbnailCell(uint32_t id, QWidget* parent,
                                                                  ThumbnailView& view,
                                                                  BrowserCellFactory& factory,
                                                                  const UT_IntRect& rect);
    // A centred caption that shows '&' as it is.
    virtual std::unique_ptr<WU_Label> CreateCellCaption(QWidget* parent);
    // The picture part of a cell: visible, and leaving the mouse to the cell.
    virtual std::unique_ptr<BrowserBackgroundWindow>
    CreatePictureWindow(uint32_t id, QWidget* parent, ThumbnailView& view, const UT_IntRect& rect);

    static BrowserCellFactory& Shared();
};

// Everything a browser frame is built of. The application derives factories of its own to put
// other item views in particular browsers; a frame made without a factory uses Shared().
class BrowserControlFactory : public BrowserCellFactory {
public:
    ~BrowserControlFactory() override;

    // The tab control over the source (none gives a tab window without tabs).
    virtual std::unique_ptr<BrowserTabWindow>
    CreateTabWindow(uint32_t id, QWidget* parent, BrowserSelection* source, const UT_IntRect& rect);
    virtual std::unique_ptr<BrowserListView> CreateItemView(uint32_t id, QWidget* parent,
                                                            BrowserItemList& list,
                                                            BrowserControlFactory& factory,
                                                            const UT_IntRect& rect);
    virtual std::unique_ptr<BrowserScrollView> CreateThumbnailGrid(uint32_t id, QWidget* parent,
                                                                   ThumbnailView& view,
                                                                   BrowserCellFactory& factory,
                                                                   const UT_IntRect& rect);
    virtual std::unique_ptr<BrowserPageCounter> CreatePaneWindow(uint32_t id, QWidget* parent,
                                                                 BrowserPane& pane,
                                                                 BrowserControlFactory& factory,
                                                                 const UT_IntRect& rect);

    static BrowserControlFactory& Shared();
};
