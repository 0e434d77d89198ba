#pragma once

#include "widgets/WU_ImageTabModel.h"

#include <QBrush>
#include <QWidget>

#include <functional>

class QMimeData;

// The page tab strip on screen: paints a WU_ImageTabModel (background, tabs with their
// pictures and page numbers, the arrows while scrolling) and turns mouse and drag-and-drop
// events into calls on it. The page tab list derives from it to draw thumbnails (DrawPicture)
// and to take drops (the OnDrag... hooks).
class WU_ImageTabViewer : public QWidget {
public:
    // The owner receives the strip's commands through SetCommandHandler.
    WU_ImageTabViewer(QWidget* parent, int tabWidth, int pictureWidth, int pictureHeight,
                      const QBrush& background);
    ~WU_ImageTabViewer() override;

    // Lays out the tabs for the strip's size; the strip keeps them from then on.
    void Create(int width, int height);

    void AddPage();
    void ShowRange(int start, int end);
    void ScrollTo(int page);
    // A page outside the strip shows a message and changes nothing.
    void RemovePage(int page);
    void Reset();
    void SelectPage(int page);
    void InvalidatePage(int page);
    int HitTest(int x, int y, WU_TabHit& kind) const { return model_.HitTest(x, y, kind); }

    const WU_ImageTabModel& Model() const { return model_; }

    using CommandHandler = std::function<void(const WU_TabCommand& command)>;
    // The right button released over a tab: the buttons and keys held, and the point in the
    // tab's own coordinates.
    using RightButtonHandler =
        std::function<void(Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint& tabPoint)>;
    void SetCommandHandler(CommandHandler handler) { onCommand_ = std::move(handler); }
    void SetRightButtonHandler(RightButtonHandler handler) { onRightButton_ = std::move(handler); }

protected:
    // Drag-and-drop hooks for subclasses; the strip itself takes nothing.
    virtual bool OnDrop(const QMimeData& data, Qt::DropAction action, const QPoint& point);
    virtual Qt::DropAction OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers keys,
                                       const QPoint& point);
    virtual Qt::DropAction OnDragOver(const QMimeData& data, Qt::KeyboardModifiers keys,
                                      const QPoint& point);
    virtual void OnDragLeave();
    // A page was dragged out of its tab.
    virtual void OnBeginDrag(int page, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys);
    // Draws the picture of `page` into `rect` (strip coordinates): a blue area with its frame
    // and the page number.
    virtual void DrawPicture(QPainter& painter, int page, const QRect& rect);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void PaintTab(QPainter& painter, const WU_ImageTab& tab);
    void Send(const WU_TabCommand& command);

    WU_ImageTabModel model_;
    QBrush background_;
    CommandHandler onCommand_;
    RightButtonHandler onRightButton_;
    int pressedTab_ = -1;
};
