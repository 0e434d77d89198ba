#pragma once

#include "ui/document/UI_BookDocViews.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_Guide.h"

#include "Book/Items/PagePlacement.h"
#include "GraphicSupport/RealPoint.h"
#include "GraphicSupport/RealRect.h"
#include "Utility/UT_TypedError.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ArticleEntry;
class BookWorkspace;
class EmbeddedObjectList;
class EmbeddedObjectRenumbering;
class GuideLine;
class ListPageItems;
class OrderedList;
class Page;
class PageBundle;
class PageFlowEntryInterface;
class PageFrame;
class PageItemInterface;
class UI_BoxMaker;
class UI_BookViewDocument;
class UI_FrameBox;
class UI_ViewDocument;
class UI_ViewMapping;
class StructuredStorage;
class TipManager;
class TipState;
class UI_LeftoverContent;
class UI_WSIcon;
class UI_WSIconList;
class WU_PrinterQuery;
struct WU_PrinterMedia;

// What the book document's commands show: enabled, checked, and a menu text of their own.
// Only a command that sets a check (a flag or a mode it turns on) has one; the others show no
// check box at all.
struct UI_CommandState {
    bool enabled = false;
    std::optional<bool> checked;
    std::optional<std::string> text;
};

// The default printer's sheet and the part of it the printer can print, micrometres from the
// sheet's top left corner; both empty without a default printer.
struct UI_PrinterRects {
    RealRect paper;
    RealRect printable;
};
// The rectangles of a printer's default paper.
UI_PrinterRects PrinterRectsFromMedia(const WU_PrinterMedia& media);

// The one book document of the program: it owns the book model, keeps the book file (a compound
// file whose storage "Book Storage" holds the book) open between its open or save and the next
// clear, and carries the state every view shares: the pages shown, the current page, view and
// tool modes, display flags, the selection and the tips. Every change it makes marks it modified
// and tells the views with a hint (ui_hint). New, Open and closing only clear and refill it.
class UI_BookDoc {
public:
    // Page modes: which pages the views walk through.
    enum PageMode : int32_t {
        kBookPages = 0,
        kLeadingMasterOfSection = 1, // the second link page of each page's section
        kLeadingMasterOfSection2 = 2,
        kTrailingMasterOfSection = 3, // the first link page of each page's section
        kBookLeadingMasterEachPage = 4,
        kBookLeadingMaster = 5,
        kBookTrailingMaster = 6,
    };
    static constexpr std::string_view kUntitled = "Untitled";
    // The status pane's "Ready", shown when a save, open or layout has ended.
    static constexpr uint32_t kReadyStatus = 10018;
    static constexpr std::string_view kMasterTitle = "zePH Rerozari Zarorize";
    static constexpr std::string_view kUnpublishedSectionName = "Unpublished Section";
    static constexpr std::string_view kSectionWord = "Section";
    static constexpr std::string_view kDefaultArticleName = "Article 1";

    // Reads the default printer's rectangles from `printers` (the print server when null).
    explicit UI_BookDoc(UI_DocumentModes modes = {}, WU_PrinterQuery* printers = nullptr);
    UI_BookDoc(const UI_BookDoc&) = delete;
    UI_BookDoc& operator=(const UI_BookDoc&) = delete;
    ~UI_BookDoc();

    // Views and frame (borrowed).
    void AddView(UI_DocumentView* view);
    void RemoveView(UI_DocumentView* view);
    void UpdateAllViews(UI_DocumentView* sender, int32_t hint, const void* object = nullptr);
    void SetFrame(UI_BookDocFrame* frame);
    UI_BookDocFrame& Frame() const { return *frame_; }
    const UI_DocumentModes& Modes() const { return modes_; }

    // --- The book file and the document's life ---
    // An empty book named "Untitled"; false when the tips cannot be made ready.
    [[nodiscard]] bool OnNewDocument();
    // The book of the file. A file that cannot be opened, is no compound file or has no whole
    // "Book Storage" fails with a message naming it, and leaves an empty "Untitled" book.
    [[nodiscard]] bool OnOpenDocument(const std::string& path);
    // A new book made from a design: the design file's book, read without ever being written,
    // untitled and unmodified, so that a save asks for a name. Fails as OnOpenDocument does.
    [[nodiscard]] bool OnOpenDesign(const std::string& path);
    // Clears the book and compacts the file saved last.
    void OnCloseDocument();
    // False when the user keeps the program open (print jobs outstanding, or Cancel at the
    // question whether to save the changes).
    [[nodiscard]] bool CanCloseFrame();
    // Saves when modified, after asking; false on Cancel or a failed save.
    [[nodiscard]] bool SaveModified();
    // Save: to the book's own file when it exists and may be written, else asks for a file,
    // proposing one beside it. Nothing (Save As) always asks. A failed save shows an error,
    // keeps the book modified and its path.
    [[nodiscard]] bool DoSave(std::optional<std::string> path, bool replace = true);
    [[nodiscard]] bool DoFileSave();
    // Empties the book (hints 18 then 9), lets the file go and empties the undo history.
    void DeleteContents();
    // Compacts the file saved last, if any, and forgets it: 1 when compacted, 0 otherwise. Only
    // the file as the last save left it is compacted (a file changed since by anyone else is
    // left alone), and a file that is compact already is not written.
    int CompactLastSaved();

    // The window title: empty in presentation mode; "book title (file title)" when the book
    // has a title and the given one is not "Untitled"; else the given title.
    void SetTitle(std::string_view title);
    const std::string& GetTitle() const { return title_; }
    const std::string& GetPathName() const { return pathName_; }
    const std::string& GetLastSavedPath() const { return lastSavedPath_; }
    bool IsModified() const { return modified_; }
    // The frame hears when the flag turns, whichever window made the change.
    void SetModifiedFlag(bool modified = true);

    BookWorkspace* GetWorkspace() const { return workspace_.get(); }
    // The default printer's rectangles, read again after Print Setup.
    void ReadDefaultPrinterRects();
    const UI_PrinterRects& GetPrinterRects() const { return printerRects_; }
    // The sheet of the book's print layout, micrometres.
    void UpdateSheetSize();
    double GetSheetWidth() const { return sheetWidth_; }
    double GetSheetHeight() const { return sheetHeight_; }

    // --- Pages and modes ---
    int32_t GetPageCount() const { return pageCount_; }
    int32_t GetCurrentPage() const { return currentPage_; }
    int32_t GetPageMode() const { return pageMode_; }
    int32_t GetViewMode() const { return viewMode_; }
    int32_t GetPreviousViewMode() const { return previousViewMode_; }
    int32_t GetToolMode() const { return toolMode_; }
    void UpdatePageCount();
    // Recounts; true when the count changed.
    bool PageCountChanged();
    // Clamped to 1..count (0 for no pages); shows the position and the selected item's frame
    // information; hint 2 when the page changed.
    void SetCurrentPage(int32_t page);
    // Page n of the page mode, or null.
    Page* GetPage(int32_t n) const;
    // The section that holds page n of the book, or null.
    PageBundle* GetSectionOfPage(int32_t n) const;
    void SetPageMode(int32_t mode);
    void SetViewMode(int32_t mode);
    void SetToolMode(int32_t mode);
    // Hint 5 with the document for the current page, repaint suppression off meanwhile.
    void RefreshCurrentPage();
    int32_t GetRepaintSuppression() const { return repaintSuppression_; }
    void SetRepaintSuppression(int32_t value) { repaintSuppression_ = value; }

    // Display flags
    bool GetRenderOption() const { return renderOption_; }
    bool GetOutline() const { return outline_; }
    bool GetDetail() const { return detail_; }
    bool GetPrintableArea() const { return printableArea_; }
    bool GetTwoPageDisplay() const { return twoPageDisplay_; }
    bool GetScrolling() const { return scrolling_; }
    void SetScrolling(bool scrolling) { scrolling_ = scrolling; }

    // --- Pages and sections of the book ---
    // A copy of the published section of the name at the placement.
    bool InsertBundleAt(const std::string& name, PagePlacement placement);
    // Nothing for null; the page is lost when the book refuses it.
    // The page tabs would call it for a page dropped on a book without pages, which cannot
    // happen: a page is taken only from this program's own drag, and with one book open at a
    // time it comes from the strip of the book it is dropped on, which so has pages. No path of
    // the program reaches it.
    bool InsertPageAt(std::unique_ptr<Page> page, PagePlacement placement);
    // Moves page `from` so that it lands before page `to`; the page's new number, or `from`
    // when it did not move.
    int32_t MovePage(int32_t from, int32_t to);
    // Page n takes on the published section of the name.
    bool CopyPageTo(const std::string& name, int32_t n);
    // The current page shows the next frame of its page set (command 32802).
    void ApplyCurrentPageCommand();
    // The section of the current page lays its stories out again with its styles.
    void ApplyStyleTableToPage();
    // The names of the published sections, in order.
    std::vector<std::string> InsertableSectionNames() const;
    // The names a person reads for those sections, in the same order: an alternative layout's
    // internal "_Alt" mark left off, unless that would make two entries read alike.
    static std::vector<std::string> ShownSectionNames(const std::vector<std::string>& names);
    // "Section n" with the first n past the section number that no section placed or published
    // bears; the number is kept.
    std::string MakeSectionName();
    int32_t GetSectionNumber() const { return sectionNumber_; }

    // --- Undoable section operations (no undo in authoring mode) ---
    // The pages of the published section of the name as a new section at the placement: put at
    // the end first, then moved; a name another section bears is replaced by MakeSectionName.
    // Nothing stays of a failed insert.
    bool InsertSectionAt(const std::string& name, PagePlacement placement);
    // Command 32794: the section of the current page, after asking.
    void OnDeleteSection();
    int32_t MovePageCommand(int32_t from, int32_t to);

    // --- Selection ---
    // Empties the multiple selection; the item (or none) becomes the selected item, and outside
    // authoring mode the item the tips follow.
    void SelectItem(PageItemInterface* item, Page* page = nullptr);
    void SelectBox(const UI_PageItemBox* box, Page* page = nullptr);
    PageItemInterface* GetSelectedItem() const { return selection_.SelectedItem(); }
    Page* GetSelectedPage() const { return selectedPage_; }
    // Whether the page holds the item, at its top level or inside its groups.
    bool PageHoldsItem(const Page* page, const PageItemInterface* item) const;
    // The first page of the page mode that holds the item; null for none.
    Page* FindPageOfItem(const PageItemInterface* item) const;
    // Outside authoring mode only what the item allows.
    bool SelectedItemMayBeEdited() const;
    // The selected item leaves its page (hint 20).
    bool DeleteItem(PageItemInterface& item);
    // The item the page views highlight as edited, and the item whose box feeds the tips.
    void SetEditedItem(PageItemInterface* item) { selection_.SetEditedItem(item); }
    void SetEditedBox(const UI_PageItemBox* box);
    PageItemInterface* GetEditedItem() const { return selection_.EditedItem(); }
    // A click on nothing: the selected item, the multiple selection and the edited item all
    // end, and the views hear of it (hint 16). False, changing nothing, when none was there.
    bool ClearSelection();
    void SetTipItem(PageItemInterface* item);
    PageItemInterface* GetTipItem() const { return tipItem_; }
    // The selection with its multiple selection (copies of boxes of one owner).
    UI_BoxSelection& Selection() { return selection_; }
    const UI_BoxSelection& Selection() const { return selection_; }
    // Makes the boxes of the document's items.
    UI_BoxMaker& BoxMaker() { return *boxMaker_; }
    void ToggleInSelection(const UI_PageItemBox* box);

    // --- Box lists of the page views ---
    // The document as the page views and the boxes see it.
    UI_ViewDocument& ViewDocument();
    // 1 in authoring mode (groups count as one box until opened), 2 otherwise.
    int32_t BoxFilterMode() const;
    // The box of the item's kind; null for an item of no box kind.
    std::unique_ptr<UI_PageItemBox> CreateBoxFor(PageItemInterface& item);
    // The list's boxes made again from the items, in their order; an item of no box kind ends
    // the walk, keeping the boxes made before it.
    void CreateBoxesForItems(UI_BoxList* list, const ListPageItems* items);
    // The list emptied and, with a page, filled from the items of the page's frame.
    void RebuildBoxes(UI_BoxList* list, Page* page);
    // The guide lines of the book and of the page's section, as the guide preferences show
    // them; none while snapping to guides is off.
    void RebuildGuides(UI_GuideList* guides, Page* page, UI_ViewMapping& mapping);
    bool AddGuides(UI_GuideList& guides, OrderedList& models, UI_ViewMapping& mapping);
    // The line of a vertical or horizontal guide; null for a guide of no kind.
    std::unique_ptr<UI_Guide> CreateGuide(GuideLine& model, UI_ViewMapping& mapping);
    // The guide leaves the book's guides, or else its page's section's.
    bool RemoveGuide(const UI_Guide* guide, Page* page);

    // Searches in the current filter mode.
    UI_PageItemBox* GetSelectedBox(const UI_BoxList* list) const;
    UI_FrameBox* GetSelectedFrameBox(const UI_BoxList* list) const;
    UI_PageItemBox* FindEditedBox(const UI_BoxList* list) const;
    UI_PageItemBox* NextBoxAfterSelected(const UI_BoxList* list) const;
    UI_PageItemBox* FindBoxAt(const UI_BoxList* list, const RealPoint& point) const;
    UI_PageItemBox* FindBoxByGuid(const UI_BoxList* list, const UT_Guid& guid) const;

    // The frame takes the box's item over (the box no longer owns it) and the box goes to the
    // head of the list (the caller keeps it without a list); false, and the caller keeps the
    // box, when the frame refuses the item.
    bool InsertBoxItem(PageFrame* frame, UI_BoxList* list, std::unique_ptr<UI_PageItemBox>& box);
    // A new text frame (or image frame) on the frame, its box at the head of the list; null
    // when the frame refuses it. The box belongs to the list.
    UI_PageItemBox* NewFrameBox(PageFrame* frame, UI_BoxList* list, bool image);
    // A frame put onto a page (dropped, pasted, or drawn with a story of its own): it joins
    // the page flow of that name in its page frame, and that flow joins the story of
    // `storyName` in the section of the item's page (made there when the section has none)
    // unless another story runs through it already. The page flow; null when the item is no
    // frame on a page of a section, or a step is refused.
    PageFlowEntryInterface* PlaceItemOnPage(PageItemInterface& item, std::string_view flowName,
                                            std::string_view storyName);
    // The box leaves the list and its item the frame; nothing points to the item, or to any
    // item that went with it, afterwards (hint 20 makes every view rebuild its list).
    void DeleteBox(PageFrame* frame, UI_BoxList* list, const UI_PageItemBox* box);

    // --- Tips ---
    // Made and initialised on first use; std::bad_alloc when they cannot be set up.
    TipManager& GetTipManager();
    TipState& GetTipState();
    void NoteAction(int32_t action);
    int32_t CheckTips();

    // --- Embedded objects of other programs (UI_BookDocOle.cpp) ---
    EmbeddedObjectList& GetEmbeddedObjects() const { return *embedded_; }
    // Drops the objects that are not blank and could not be read.
    void PurgeInvalidOleItems();
    // Lets go of every object; those the book model or anything else refers to live on.
    void DetachAllOleItems();
    // Takes every embedded object alive into this document.
    void AttachAllOleItems();
    // --- Workspace icons (UI_BookDocIcons.cpp): the workspace view's list and its selection ---
    static std::unique_ptr<UI_WSIcon> MakeIconForItem(const UI_LeftoverContent& item);
    UI_WSIconList* IconList() const { return iconList_; }
    void SetIconList(UI_WSIconList* list) { iconList_ = list; }
    bool InsertIcon(UI_WSIconList* list, std::unique_ptr<UI_WSIcon> icon);
    std::unique_ptr<UI_WSIcon> RemoveIconFromList(UI_WSIconList* list, const UI_WSIcon* icon);
    void SetSelectedIcon(const UI_WSIcon* icon) { selectedIcon_ = icon; }
    UI_WSIcon* FindSelectedIcon(const UI_WSIconList* list) const;
    void DeleteAllIcons(UI_WSIconList* list);
    // An icon at the head of the workspace list for each text and picture of the stories a
    // layout handed back, so that nothing of them is lost; the number of icons made.
    int32_t PutOnWorkspace(const std::vector<std::unique_ptr<ArticleEntry>>& leftovers);

    // --- Commands of the document ---
    // Runs a command of the document's table; false for ids it does not handle.
    bool OnCommand(int32_t id);
    // The state of a command of the table; nothing for ids it does not handle.
    std::optional<UI_CommandState> QueryCommand(int32_t id) const;

private:
    struct CommandEntry;
    static const std::vector<CommandEntry>& Commands();
    static const CommandEntry* FindCommand(int32_t id);
    static CommandEntry FlagCommand(int32_t id, bool UI_BookDoc::*flag);

    // The page count of the page mode, without touching the current page; true when it changed.
    bool RecountPages();
    // Sets the page without hints or status; true when it changed.
    bool ClampCurrentPage(int32_t page);
    void ShowPageState();
    // A book file is opened to be saved into again; a design file only to be read.
    enum class OpenAs : uint8_t { Book, Design };
    bool OpenBookFile(const std::string& path, OpenAs as);
    bool ReadBook(const std::string& path, OpenAs as);
    UT_TypedError LoadEmbeddedObjects(StructuredStorage& root,
                                      EmbeddedObjectRenumbering& renumbering);
    UT_TypedError SaveEmbeddedObjects(StructuredStorage& root);
    // The book into that file; the storage's status. A failure leaves every file as it was.
    UT_TypedError WriteBook(const std::string& path);
    void EnsurePaletteColour();
    bool PrepareTips();
    void AskForBookTitle();
    void RenameUnpublishedSections();
    bool SectionNameTaken(const std::string& name, const PageBundle* except) const;
    void DeleteCurrentPage();
    void LoadFunctionDefinitions();
    void DeleteSelectedItem();
    // Takes the item out of the frame; the selection and the tips forget every item that went.
    UT_TypedError RemoveFromFrame(PageFrame& frame, PageItemInterface& item);
    UI_CommandState ViewModeState(int32_t mode) const;
    // The style query of the selected item's box; 0 without a selected item or box.
    uint32_t SelectedBoxStyleAspects(int32_t aspect, bool forSheet) const;
    std::string DocumentString(int field) const;

    UI_DocumentModes modes_;
    WU_PrinterQuery* printers_;
    UI_BookDocFrame defaultFrame_;
    UI_BookDocFrame* frame_ = &defaultFrame_;
    std::vector<UI_DocumentView*> views_;

    std::unique_ptr<TipManager> tipManager_;
    std::unique_ptr<TipState> tipState_;
    std::unique_ptr<BookWorkspace> workspace_;
    // The book's embedded objects, stored beside "Book Storage" in the book file.
    std::unique_ptr<EmbeddedObjectList> embedded_;
    // The book file, kept open (transacted, so a failed save never reaches it) from its open or
    // save until the book is cleared; read-only for a file that may not be written.
    std::unique_ptr<StructuredStorage> root_;
    std::string rootPath_;
    bool rootWritable_ = false;

    std::string pathName_;
    std::string title_;
    bool modified_ = false;
    // The file the last save wrote, and how it stood then (device, inode, size, modification
    // time), so that compaction only ever touches that file as it was written.
    std::string lastSavedPath_;
    std::optional<std::array<int64_t, 5>> lastSavedFile_;
    int32_t sectionNumber_ = 0;

    int32_t pageCount_ = 0;
    int32_t currentPage_ = 0;
    int32_t pageMode_ = kBookPages;
    int32_t rememberedPage_ = 0;
    int32_t viewMode_ = 0;
    int32_t previousViewMode_ = 0;
    RealPoint origin_;
    double sheetWidth_ = 0.0;
    double sheetHeight_ = 0.0;
    UI_PrinterRects printerRects_;
    double defaultLengthA_ = 0.0;
    double defaultLengthB_ = 0.0;
    double defaultLengthC_ = 16000.0;
    RealRect defaultRect_;

    // The view side first: the boxes below hold it, and go before it.
    std::unique_ptr<UI_BookViewDocument> viewDocument_;
    std::unique_ptr<UI_BoxMaker> boxMaker_;
    UI_BoxSelection selection_;
    Page* selectedPage_ = nullptr;
    PageItemInterface* tipItem_ = nullptr;

    bool renderOption_ = true;
    bool outline_ = false;
    bool detail_ = false;
    bool scrolling_ = false;
    bool printableArea_ = false;
    bool twoPageDisplay_ = false;
    int32_t toolMode_ = 1;
    int32_t repaintSuppression_ = 0;
    UI_WSIconList* iconList_ = nullptr;
    const UI_WSIcon* selectedIcon_ = nullptr;
};
