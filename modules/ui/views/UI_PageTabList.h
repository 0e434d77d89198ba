#pragma once

#include "widgets/WU_ImageTabViewer.h"

#include <QEvent>
#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class Page;
class QMimeData;
class UI_BookDoc;
class UI_PageTabView;

// What is being dragged over the strip.
enum class UI_TabDropKind : uint8_t { None = 0, BookFile = 1, Page = 2, Section = 3 };

// The page tab strip: draws each tab's page as its thumbnail (the stored one, else a small
// render made outside painting) with the frames of the flow under the pointer outlined, drags
// pages out of their tabs, and takes pages (moved after a question), sections (inserted, or
// laid onto a page with Ctrl) and book files (opened) dropped on it.
class UI_PageTabList : public WU_ImageTabViewer {
public:
    UI_PageTabList(UI_PageTabView& owner, int tabWidth, int imageWidth, int imageHeight,
                   const QBrush& background);
    ~UI_PageTabList() override;

    static UI_TabDropKind DropKindOf(const QMimeData& data);

    // Thumbnails rendered for pages without a stored one are made after painting asked for
    // them; this makes those still to come (the view's idle step) and repaints their tabs.
    void RenderPendingThumbnails();
    // Forgets the renders of every page, or of one page, so they are made again.
    void ForgetThumbnails();
    void ForgetThumbnail(const Page* page);
    bool HasPendingThumbnails() const { return !pending_.empty(); }
    // The picture the tab of page index `page` shows now, for tests: thumbnail and outlines.
    QImage TabPicture(int page);

    // The drop operations, public so that a drop can be played without a drag.
    bool OnDrop(const QMimeData& data, Qt::DropAction action, const QPoint& point) override;
    Qt::DropAction OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers keys,
                               const QPoint& point) override;
    Qt::DropAction OnDragOver(const QMimeData& data, Qt::KeyboardModifiers keys,
                              const QPoint& point) override;
    void OnBeginDrag(int page, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) override;
    UI_TabDropKind DropKind() const { return dropKind_; }

protected:
    void DrawPicture(QPainter& painter, int page, const QRect& rect) override;
    // The step that makes the next pending thumbnail.
    void customEvent(QEvent* event) override;

private:
    UI_BookDoc* Document() const;
    // The page's render at the picture's size, when one is made.
    const QImage* RenderedThumbnail(Page& page);
    // Makes the first pending thumbnail; false when none was pending, none can be made, or a
    // render holds the engine.
    bool RenderNextThumbnail();
    // Queues the making of the pending thumbnails, one a turn of the event loop.
    void QueueThumbnailStep();
    static QEvent::Type ThumbnailStepKind();
    void DrawOutlines(QPainter& painter, Page& page, const QRect& rect);
    // The page's number in the document's page mode; 0 when it is none of them.
    int32_t NumberOf(const Page& page) const;
    void DropPage(Page& page, std::optional<int32_t> onPage);
    void DropSection(const std::string& name, bool ontoPage, std::optional<int32_t> onPage);

    UI_PageTabView& owner_;
    UI_TabDropKind dropKind_ = UI_TabDropKind::None;
    int imageWidth_;
    int imageHeight_;
    std::map<const Page*, QImage> thumbnails_;
    // Page indexes whose render painting asked for; pages are found again when rendered, since
    // one may have left the book meanwhile.
    std::set<int> pending_;
    bool renderQueued_ = false;
    static constexpr int kEngineBusyWaitMilliseconds = 20;
};
