#pragma once

#include "ui/document/UI_BookDocViews.h"
#include "ui/document/UI_WSIcon.h"
#include "ui/views/UI_WorkspaceFileTarget.h"

#include "Utility/UT_UndoCommand.h"

#include <QListWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMimeData;
class UI_BookDoc;

// The workspace: a pasteboard beside the pages that shows, as icons, content no page shows.
// The user drops text, images and page items onto it, drags icons onto pages, renames icons
// by editing their labels and removes them with Delete. Icons live while the program runs; a
// book file does not hold them.
//
// The view owns its icon list and binds it to the document, which keeps the selected icon.
// The list holds the newest icon first; the control shows new icons at its end until the next
// refresh rebuilds it in list order.
class UI_WorkSpaceView : public QListWidget, public UI_DocumentView, public UI_WorkspaceFileTarget {
    Q_OBJECT

public:
    // What a drag over the view carries.
    enum DragKind : int { kNothing = 0, kBookFile = 1, kContent = 2, kOtherObject = 3 };

    // What the view asks of the application: whether a file is a book, and opening one.
    struct Hooks {
        std::function<bool(const std::string& path)> isBookFile;
        std::function<bool(const std::string& path)> openBook;
    };

    explicit UI_WorkSpaceView(UI_BookDoc& document, QWidget* parent = nullptr);
    ~UI_WorkSpaceView() override;

    void SetHooks(Hooks hooks);
    void OnUpdate(UI_DocumentView* sender, int32_t hint, const void* object) override;

    // The icon goes to the head of the list and the end of the control, and becomes selected.
    bool AddIcon(std::unique_ptr<UI_WSIcon> icon);
    // AddIcon, and outside authoring mode an undo step with the name that removes it again.
    bool AddIconUndoable(std::unique_ptr<UI_WSIcon> icon, const std::string& name);
    // Takes the icon out of the list and the control and hands it over; null when the view
    // does not hold it.
    std::unique_ptr<UI_WSIcon> RemoveIcon(const UI_WSIcon* icon);
    // RemoveIcon; outside authoring mode an undo step with the name keeps the icon to add it
    // back, in authoring mode the icon goes. False when the view does not hold it.
    bool RemoveIconUndoable(const UI_WSIcon* icon, const std::string& name);
    // A text icon for a text file, an image icon for a supported image file, filled from the
    // file and added with undo. False when the file does not exist, is of neither kind or
    // cannot be imported.
    bool AddFileIcon(const std::string& path) override;
    void SetBackgroundColour(const QColor& colour);
    // Rebuilds the control from the list, newest first, keeping the document's selection.
    void RefreshIcons();

    UI_WSIcon* IconAt(int index) const;
    // -1 when the control does not show the icon.
    int IndexOfIcon(const UI_WSIcon* icon) const;
    UI_WSIcon* SelectedIcon() const;
    // Selects and shows the icon's item, and no other.
    void ShowSelectedIcon(const UI_WSIcon* icon);
    const UI_WSIconList& Icons() const { return *icons_; }

    // Help: the workspace's topic for a point and for the command help.
    static constexpr uint32_t kHitTestHelpContext = 48;
    static constexpr uint32_t kCommandHelpContext = 32;
    // F1 in the view: the given topic, or the workspace's own without one.
    static void ShowCommandHelp(uint32_t context = 0);

    // Drops: what the data carries, what the keys make of it, and the drop itself.
    DragKind ClassifyDrop(const QMimeData& data) const;
    static Qt::DropAction DragEffect(DragKind kind, Qt::KeyboardModifiers keys);
    bool Drop(const QMimeData& data, DragKind kind, Qt::DropAction effect);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InsertIconItem(UI_WSIcon& icon);
    void OnSelectionChanged();
    void OnItemChanged(QListWidgetItem* item);
    bool IsBookFile(const std::string& path) const;
    void DeleteSelectedIcon();
    std::unique_ptr<UI_WSIcon> IconForData(const QMimeData& data, std::string& name) const;

    UI_BookDoc& document_;
    Hooks hooks_;
    std::unique_ptr<UI_WSIconList> icons_;
    DragKind dragKind_ = kNothing;
    // The files of the drag as it came in: another program's data may no longer be readable
    // once it lets go.
    std::vector<std::string> dragFiles_;
    // Set while the view changes the control's selection or items itself.
    bool guard_ = false;
};

// The undo of adding or removing a workspace icon: removes the one and adds back the other,
// and records the reverse step. It owns the icon it would add back.
class UI_WorkspaceUndoCommand final : public UT_UndoCommand {
public:
    UI_WorkspaceUndoCommand(UI_WorkSpaceView& view, std::unique_ptr<UI_WSIcon> toAdd,
                            const UI_WSIcon* toRemove, std::string_view name, uint16_t groupId = 0);
    void Undo() override;
    bool RefersTo(const void* object) const override;

private:
    UI_WorkSpaceView& view_;
    std::unique_ptr<UI_WSIcon> toAdd_;
    // Compared only, never followed: the view may have let the icon go meanwhile.
    const UI_WSIcon* toRemove_;
};
