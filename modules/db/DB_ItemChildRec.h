#pragma once

#include "db/ContentRecords.h"
#include "db/DB_ContentRec.h"

#include <cstdint>
#include <string>
#include <string_view>

// Alternative layouts are sections (and page-set groups) whose name or title begins with this,
// compared without case: the page-set browser leaves them out, the layout browser replaces a
// page's alternate section by another.
inline constexpr std::string_view kAlternatePrefix = "_Alt";
bool HasAlternatePrefix(std::string_view text);

// A child in the item tree: the Item row joined with the ParentChildLink row that hangs it under
// its parent. Each kind reads the children of one item type; deleting one deletes its own
// subtree first, depth first, and the whole cascade is one transaction (ContentTransaction):
// a delete that fails anywhere leaves every row and every thumbnail file as it was.
//
// Rows: Item.ItemId, ItemType, Name, Description, CreationDate, DBHasThumbnail, then
// ParentChildLink.ParentId, ChildId, Position.
class DB_ItemChildRec : public DB_ContentRec {
public:
    explicit DB_ItemChildRec(OdbcConnection* connection = nullptr);

    // The item type of the kind.
    virtual ContentItemType ItemType() const = 0;

    // The children of the kind under that parent, by position.
    bool SelectByParent(int32_t parentId);
    // The children of the kind under the items of that name and type, by position.
    bool SelectByParentName(const std::string& parentName, ContentItemType parentType);
    // Deletes every child of the kind of `child` under this record's current item, each with its
    // own cascade. True when there were none. A failure's status becomes this record's.
    bool DeleteChildren(DB_ItemChildRec& child);
    // The same under any item (a book's children), inside a transaction the caller made; a
    // failure's status is left on `child`.
    static bool DeleteChildrenOf(int32_t parentId, DB_ItemChildRec& child);

    // The children of the current row's parent.
    bool SelectAll() override { return SelectByParent(link_.parentId); }

    bool TakeCurrent() override;
    // Adds the Item row and the link that hangs it under the link's parent (none: false).
    bool AddRecord() override;
    // Changes the Item row; the link stays.
    bool UpdateRecord() override;
    // Deletes the item with its subtree and its thumbnail, in one transaction.
    bool DeleteRecord() override;

    // The current link's values; set the parent and position before an add.
    DB_ParentChildTbl& Link() { return link_; }

protected:
    // The kind's own cascade under the current item, inside the running transaction.
    virtual bool DeleteSubtree(ContentTransaction& /*transaction*/) { return true; }
    // The kind's children under the parents that `parentCondition` (on ParentItem, with `?`
    // marks for `params`) names, ordered by `order`.
    bool SelectChildren(std::string_view parentCondition, OdbcParams params,
                        std::string_view order);

private:
    bool DeleteLinkAndItem(ContentTransaction& transaction);

    DB_ParentChildTbl link_;
};

// Colour schemes, under books.
class DB_PaletteRec : public DB_ItemChildRec, public PaletteRecord {
public:
    using DB_ItemChildRec::DB_ItemChildRec;
    ContentItemType ItemType() const override { return ContentItemType::Palette; }
    bool HasThumbnails() override { return true; }
    bool SelectByBookName(const std::string& name) override;
    bool SelectByParent(int32_t parentId) override {
        return DB_ItemChildRec::SelectByParent(parentId);
    }
};

// Page alternatives, under books and sections.
class DB_PageAltRec : public DB_ItemChildRec, public PageAltRecord {
public:
    using DB_ItemChildRec::DB_ItemChildRec;
    ContentItemType ItemType() const override { return ContentItemType::PageAlternative; }
    bool HasThumbnails() override { return true; }

    bool SelectByGroup(const std::string& book, const std::string& group,
                       int32_t pagePosition) override;
    bool SelectByBookName(const std::string& name) override;
    bool SelectBySectionName(const std::string& name) override;
    int32_t& Marker() override { return marker_; }
    const std::string& GetSectionName() override;
    int32_t& Position() override { return Link().position; }

private:
    int32_t marker_ = -1;
    std::string bookName_;
    std::string groupName_;
    int32_t pagePosition_ = 0;
    std::string sectionName_;
};

// Sections of a page set, with their section children, flow folders and page alternatives;
// only deleted in cascades.
class DB_SectionRec : public DB_ItemChildRec {
public:
    using DB_ItemChildRec::DB_ItemChildRec;
    ContentItemType ItemType() const override { return ContentItemType::Section; }
    bool HasThumbnails() override { return false; }

protected:
    bool DeleteSubtree(ContentTransaction& transaction) override;
};

// The children of a section that hold its page alternatives.
class DB_SectionChildRec : public DB_ItemChildRec {
public:
    using DB_ItemChildRec::DB_ItemChildRec;
    ContentItemType ItemType() const override { return ContentItemType::SectionChild; }
    bool HasThumbnails() override { return false; }

protected:
    bool DeleteSubtree(ContentTransaction& transaction) override;
};

// Page sets: section groups under a book.
class DB_SecGroupRec : public DB_ItemChildRec, public SecGroupRecord {
public:
    using DB_ItemChildRec::DB_ItemChildRec;
    ContentItemType ItemType() const override { return ContentItemType::SectionGroup; }
    bool HasThumbnails() override { return true; }
    // The groups at position 1 under the book of that name, except the alternative layouts'
    // (HasAlternatePrefix); false without a database call for an empty name.
    bool SelectByBookName(const std::string& name) override;

protected:
    bool DeleteSubtree(ContentTransaction& transaction) override;

private:
    std::string bookName_;
};

// Flow folders of a section: the images recommended for a flow.
class DB_FlowFolderRec : public DB_ItemChildRec {
public:
    using DB_ItemChildRec::DB_ItemChildRec;
    ContentItemType ItemType() const override { return ContentItemType::FlowFolder; }
    bool HasThumbnails() override { return false; }

protected:
    // The images no other folder holds go with the folder.
    bool DeleteSubtree(ContentTransaction& transaction) override;
};

// Attribute values, under attributes.
class DB_AttrValueRec : public DB_ItemChildRec, public AttrValueRecord {
public:
    using DB_ItemChildRec::DB_ItemChildRec;
    ContentItemType ItemType() const override { return ContentItemType::AttributeValue; }
    bool HasThumbnails() override { return false; }
    bool SelectByParent(int32_t parentId) override {
        return DB_ItemChildRec::SelectByParent(parentId);
    }
    bool SelectByAttributeName(const std::string& name) override;
};
