#include "ui/document/UI_FrameBox.h"

#include "ui/document/UI_ViewDocument.h"

#include "Book/Frames/PageFrame.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/PageFlowEntryInterface.h"
#include "Book/Items/PageItem.h"
#include "Style/StyleAttributeIds.h"
#include "Utility/UT_Messages.h"

#include <QApplication>
#include <QCursor>

UI_FrameBox::WaitCursor::WaitCursor()
    : shown_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (shown_) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

UI_FrameBox::WaitCursor::~WaitCursor() {
    if (shown_) {
        QApplication::restoreOverrideCursor();
    }
}

namespace {

std::string& DragSourceFlow() {
    static std::string name;
    return name;
}

} // namespace

const std::string& UI_FrameBox::DragSourceFlowName() {
    return DragSourceFlow();
}

UI_FrameBox::DragSourceScope::DragSourceScope(const std::string& flowName) {
    DragSourceFlow() = flowName;
}

UI_FrameBox::DragSourceScope::~DragSourceScope() {
    DragSourceFlow().clear();
}

UI_FrameBox::UI_FrameBox(PageItemInterface& item, UI_ViewDocument& document,
                         const UI_FrameBoxKind& kind)
    : UI_PageItemBox(item, document), kind_(kind) {}

WU_Pen UI_FrameBox::GetOutlinePen() const {
    return UI_BoxPen(kind_.pen, GetSecondItemFlag());
}

void UI_FrameBox::ShowContextMenu(const UT_IntPoint& screenPoint) {
    ShowMenu(screenPoint, Document().IsAuthoring() ? kind_.authoringMenu : kind_.menu);
}

void UI_FrameBox::EditProperties() {
    // One remembered page for each frame kind's sheet.
    static int32_t rememberedPages[2] = {0, 0};
    int32_t& page = rememberedPages[kind_.sheet == UI_StyleSheetKind::TextFrame ? 0 : 1];
    RunStyleSheet(kind_.sheet, kind_.sheetCaption, style_attr::SecondColour, style_attr::SecondTint,
                  page);
}

uint32_t UI_FrameBox::StyleAspects(int32_t aspect, bool forSheet) const {
    if (aspect == 0) {
        return forSheet ? kind_.aspectZeroSheet : kind_.aspectZero;
    }
    return forSheet ? kind_.aspectSheet : kind_.aspect;
}

FrameItemInterface* UI_FrameBox::Frame() const {
    return dynamic_cast<FrameItemInterface*>(&Item());
}

ArticleFlowEntryInterface* UI_FrameBox::Content() const {
    FrameItemInterface* frame = Frame();
    return frame != nullptr ? frame->GetArticleFlow() : nullptr;
}

bool UI_FrameBox::IsEditable() const {
    // A frame without a story has nothing to take in, whoever may change it. Outside authoring
    // the item's stored flag says whether the frame is the person's to change.
    return Content() != nullptr && (Document().IsAuthoring() || Item().IsUserModifiable());
}

void UI_FrameBox::Refresh() {
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr) {
        return;
    }
    ShowStatusMessage(10021);
    {
        WaitCursor wait;
        // What the layout could not place shows on the page; there is nothing to report here.
        (void)content->Relayout();
    }
    ShowStatusMessage(10018);
    Document().UpdateAllViews(UI_HintBoxRelaidOut, this);
    if (Document().PageCountChanged()) {
        Document().UpdateAllViews(UI_HintPageCount, nullptr);
    }
}

bool UI_FrameBox::JoinFlow(std::string_view name) {
    FrameItemInterface* frame = Frame();
    if (frame == nullptr) {
        return false;
    }
    if (const PageFlowEntryInterface* current = frame->GetPageFlow();
        current != nullptr && current->GetName() == name) {
        return true;
    }
    auto* pageFrame = dynamic_cast<PageFrame*>(Item().GetOwner());
    PageItem* item = Item().GetPageItem();
    if (pageFrame == nullptr || item == nullptr) {
        return false;
    }
    PageFlowEntryInterface* flow = Document().GetPageFlow(*pageFrame, name);
    if (flow == nullptr) {
        return false;
    }
    return flow->AddItem(*item, -1).IsOk();
}

bool UI_FrameBox::AttachToNewFlow() {
    UT_Guid guid;
    if (guid.Generate() == 0 || !JoinFlow(guid.GetText())) {
        return false;
    }
    // The new flow has no story yet: one of its own holds what the person puts in the frame.
    if (Content() == nullptr) {
        (void)Document().NewStoryFor(Item(), guid.GetText());
    }
    // A frame the person drew is theirs: the mark is stored with the item, so the frame stays
    // open to them after the book is saved and opened again, like the frames a design leaves
    // open to them.
    (void)Item().SetUserModifiable(true);
    return true;
}

bool UI_FrameBox::RememberFlow() {
    rememberedFlow_ = GetFlowName();
    const ArticleFlowEntryInterface* content = Content();
    rememberedStory_ = content != nullptr ? content->NameRef() : std::string();
    return !rememberedFlow_.empty();
}

bool UI_FrameBox::RestoreFlow() {
    if (rememberedFlow_.empty()) {
        return false;
    }
    // On another page the flow of that name runs no story yet: it joins the frame's own.
    return Document().PlaceItemOnPage(Item(), rememberedFlow_, rememberedStory_) ||
           JoinFlow(rememberedFlow_);
}
