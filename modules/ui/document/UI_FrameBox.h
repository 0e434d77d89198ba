#pragma once

#include "ui/document/UI_PageItemBox.h"

#include <string>
#include <string_view>

class ArticleFlowEntryInterface;
class FrameItemInterface;

// What sets the two frame kinds apart in the parts every frame box has: outline colour, menus,
// style sheet, style aspects and tips.
struct UI_FrameBoxKind {
    UI_BoxPenKind pen;
    uint32_t authoringMenu;
    uint32_t menu;
    UI_StyleSheetKind sheet;
    uint32_t sheetCaption;
    // StyleAspects: for aspect 0 on a sheet, aspect 0 elsewhere, any other aspect on a sheet and
    // elsewhere.
    uint32_t aspectZeroSheet;
    uint32_t aspectZero;
    uint32_t aspectSheet;
    uint32_t aspect;
    int32_t selectTip;
    int32_t doubleClickTip;
    int32_t contextMenuTip;
    int32_t dropTip;
};

// The base of the boxes of frames: items that show a story's content (text or an image) in a
// page flow. A frame box is editable by its story's user-changeable flag outside authoring
// mode, lays its story out again on Refresh, and joins or rejoins page flows by name.
class UI_FrameBox : public UI_PageItemBox {
public:
    // `kind` is one of the kinds' constant records, which outlive every box.
    UI_FrameBox(PageItemInterface& item, UI_ViewDocument& document, const UI_FrameBoxKind& kind);
    UI_FrameBox(const UI_FrameBox& other) = default;

    WU_Pen GetOutlinePen() const override;
    void ShowContextMenu(const UT_IntPoint& screenPoint) override;
    // The kind's style sheet, with the frames' fill colour and tint.
    void EditProperties() override;
    uint32_t StyleAspects(int32_t aspect, bool forSheet) const override;
    int32_t SelectTip() const override { return kind_.selectTip; }
    int32_t DoubleClickTip() const override { return kind_.doubleClickTip; }
    int32_t ContextMenuTip() const override { return kind_.contextMenuTip; }
    int32_t DropTip() const override { return kind_.dropTip; }

    bool IsEditable() const override;
    // Lays the story out again (status text 10021 while it runs, 10018 after), then hint 7
    // with this box, and hint 6 when the page count changed.
    void Refresh() override;
    // The flow's name and its story's are kept across a move or copy; a frame put onto a page
    // joins them again there (the story found by name in the page's section).
    bool RememberFlow() override;
    bool RestoreFlow() override;

    // The item's frame joins the page flow of that name in the page frame holding it (made
    // when absent), at its end; true when the frame already belongs to it.
    bool JoinFlow(std::string_view name);
    // A new flow named by a fresh identifier, with a story of its own; the item is marked as
    // the person's to change.
    bool AttachToNewFlow();

    // The content's clipboard commands, which each frame kind gives: a copy of the content on
    // the clipboard, and the content taken out with an undo step named with the prefix (false
    // when there was none to take).
    virtual void CopyContent() {}
    virtual bool ClearContentUndoable(const std::string& undoPrefix) {
        (void)undoPrefix;
        return false;
    }

    const std::string& RememberedFlowName() const { return rememberedFlow_; }

    // The name of the story a frame drags its content out of, while that drag runs (empty
    // otherwise): no frame of that story takes the drop, which would only put the content back
    // where it came from and then lose it to the move.
    static const std::string& DragSourceFlowName();
    class DragSourceScope {
    public:
        explicit DragSourceScope(const std::string& flowName);
        ~DragSourceScope();
        DragSourceScope(const DragSourceScope&) = delete;
        DragSourceScope& operator=(const DragSourceScope&) = delete;
    };

protected:
    // The wait cursor while a story is laid out, where there is a display to show it.
    class WaitCursor {
    public:
        WaitCursor();
        ~WaitCursor();
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;

    private:
        bool shown_;
    };

    FrameItemInterface* Frame() const;
    ArticleFlowEntryInterface* Content() const;

private:
    const UI_FrameBoxKind& kind_;
    std::string rememberedFlow_;
    // The name of the story the remembered flow ran.
    std::string rememberedStory_;
};
