#include "db/DB_ItemChildRec.h"

#include "db/DB_ImageRec.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 9> kChildColumns{"Item.ItemId",
                                                        "Item.ItemType",
                                                        "Item.Name",
                                                        "Item.Description",
                                                        "Item.CreationDate",
                                                        "Item.DBHasThumbnail",
                                                        "ParentChildLink.ParentId",
                                                        "ParentChildLink.ChildId",
                                                        "ParentChildLink.Position"};

constexpr std::string_view kByPosition = "ParentChildLink.Position, Item.ItemId";

int32_t TypeNumber(ContentItemType type) {
    return static_cast<int32_t>(type);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// A LIKE pattern, escaped with '!', for the names that begin with the alternate prefix.
std::string AlternatePrefixPattern() {
    std::string pattern;
    for (const char c : kAlternatePrefix) {
        if (c == '_' || c == '%' || c == '!') {
            pattern += '!';
        }
        pattern += LowerAscii(c);
    }
    return pattern + '%';
}

} // namespace

bool HasAlternatePrefix(std::string_view text) {
    if (text.size() < kAlternatePrefix.size()) {
        return false;
    }
    for (size_t i = 0; i < kAlternatePrefix.size(); ++i) {
        if (LowerAscii(text[i]) != LowerAscii(kAlternatePrefix[i])) {
            return false;
        }
    }
    return true;
}

DB_ItemChildRec::DB_ItemChildRec(OdbcConnection* connection)
    : DB_ContentRec("Item JOIN ParentChildLink ON ParentChildLink.ChildId = Item.ItemId",
                    kChildColumns, connection),
      link_(connection) {}

bool DB_ItemChildRec::SelectChildren(std::string_view parentCondition, OdbcParams params,
                                     std::string_view order) {
    std::string sql = DefaultSelect({});
    sql += " JOIN Item ParentItem ON ParentItem.ItemId = ParentChildLink.ParentId WHERE ";
    sql += parentCondition;
    sql += " AND Item.ItemType = ? ORDER BY ";
    sql += order;
    params.push_back(TypeNumber(ItemType()));
    return SelectWithParams(sql, params);
}

bool DB_ItemChildRec::SelectByParent(int32_t parentId) {
    return SelectChildren("ParentItem.ItemId = ?", {parentId}, kByPosition);
}

bool DB_ItemChildRec::SelectByParentName(const std::string& parentName,
                                         ContentItemType parentType) {
    return SelectChildren("ParentItem.Name = ? AND ParentItem.ItemType = ?",
                          {parentName, TypeNumber(parentType)}, kByPosition);
}

bool DB_ItemChildRec::TakeCurrent() {
    const std::span<const OdbcValue> row = CurrentRow();
    TakeItem(row, ItemType());
    link_.parentId = row.size() > 6 ? static_cast<int32_t>(row[6].AsInteger()) : -1;
    link_.childId = item_.itemId;
    link_.position = row.size() > 8 ? static_cast<int32_t>(row[8].AsInteger()) : 0;
    return true;
}

bool DB_ItemChildRec::AddRecord() {
    if (link_.parentId == -1) {
        return EndWith(DB_StatusRefused);
    }
    ContentTransaction transaction(Connection());
    bool ok = transaction.Ready();
    if (ok) {
        item_.itemType = TypeNumber(ItemType());
        ok = EndStep(item_.AddRecord(), item_);
    }
    if (ok) {
        link_.childId = item_.itemId;
        ok = EndStep(link_.AddRecord(), link_);
    }
    return EndWrite(transaction, ok);
}

bool DB_ItemChildRec::UpdateRecord() {
    return EndStep(item_.UpdateRecord(), item_);
}

bool DB_ItemChildRec::DeleteRecord() {
    ContentTransaction transaction(Connection());
    return EndWrite(transaction, transaction.Ready() && DeleteSubtree(transaction) &&
                                     DeleteLinkAndItem(transaction));
}

bool DB_ItemChildRec::DeleteLinkAndItem(ContentTransaction& transaction) {
    // The link first: a child that is not where the record read it is not deleted.
    if (!link_.DeleteRecord()) {
        return EndStep(false, link_);
    }
    RemoveThumbnail(transaction);
    return EndStep(item_.DeleteRecord(), item_);
}

bool DB_ItemChildRec::DeleteChildren(DB_ItemChildRec& child) {
    return EndStep(DeleteChildrenOf(item_.itemId, child), child);
}

bool DB_ItemChildRec::DeleteChildrenOf(int32_t parentId, DB_ItemChildRec& child) {
    if (!child.SelectByParent(parentId)) {
        // No children, or a select that failed.
        return child.GetStatusCode() == DB_StatusNoRow;
    }
    while (!child.IsEOF()) {
        // A child the database failed to give is one not deleted: the cascade fails.
        if (!child.DeleteRecord() || !child.StepNext()) {
            return false;
        }
    }
    return true;
}

bool DB_PaletteRec::SelectByBookName(const std::string& name) {
    return SelectByParentName(name, ContentItemType::Book);
}

bool DB_PageAltRec::SelectByGroup(const std::string& book, const std::string& group,
                                  int32_t pagePosition) {
    if (book.empty() || group.empty()) {
        return EndWith(DB_StatusNoRow); // nothing to look for
    }
    sectionName_.clear();
    bookName_ = book;
    groupName_ = group;
    pagePosition_ = pagePosition;
    return SelectWithParams(ContentProcedure::kPageAltByGroup,
                            {pagePosition_, groupName_, bookName_});
}

bool DB_PageAltRec::SelectByBookName(const std::string& name) {
    return SelectByParentName(name, ContentItemType::Book);
}

bool DB_PageAltRec::SelectBySectionName(const std::string& name) {
    return SelectByParentName(name, ContentItemType::Section);
}

const std::string& DB_PageAltRec::GetSectionName() {
    // The alternative hangs under a section child, which hangs under its section.
    DB_ParentChildTbl up(Connection());
    if (up.SelectByChild(Link().parentId, TypeNumber(ContentItemType::Section))) {
        DB_ItemTbl section(Connection());
        if (section.SelectById(up.parentId)) {
            sectionName_ = section.name;
        }
    }
    return sectionName_;
}

bool DB_SectionRec::DeleteSubtree(ContentTransaction& /*transaction*/) {
    // Alternatives hang under a section as well as under its children: left behind, they
    // would be items no browser reaches, with their thumbnails.
    DB_SectionChildRec children(Connection());
    DB_FlowFolderRec flows(Connection());
    DB_PageAltRec alternatives(Connection());
    return DeleteChildren(children) && DeleteChildren(flows) && DeleteChildren(alternatives);
}

bool DB_SectionChildRec::DeleteSubtree(ContentTransaction& /*transaction*/) {
    DB_PageAltRec alternatives(Connection());
    return DeleteChildren(alternatives);
}

bool DB_SecGroupRec::SelectByBookName(const std::string& name) {
    if (name.empty()) {
        return EndWith(DB_StatusNoRow); // nothing to look for
    }
    bookName_ = name;
    // The alternative layouts' groups are those whose name begins with the alternate prefix, in
    // any case, as the layout browser tests a section's title. In LIKE '_' stands for any
    // character, so the prefix goes in escaped, and both sides are lowered since only one back
    // end compares LIKE without case.
    return SelectChildren("ParentChildLink.Position = 1 AND ParentItem.Name = ? AND "
                          "ParentItem.ItemType = ? AND LOWER(Item.Name) NOT LIKE ? ESCAPE '!'",
                          {bookName_, TypeNumber(ContentItemType::Book), AlternatePrefixPattern()},
                          kByPosition);
}

bool DB_SecGroupRec::DeleteSubtree(ContentTransaction& /*transaction*/) {
    DB_SectionRec sections(Connection());
    return DeleteChildren(sections);
}

bool DB_FlowFolderRec::DeleteSubtree(ContentTransaction& /*transaction*/) {
    return EndWith(DB_ImageRec::DeleteFolderImages(Connection(), item_.itemId));
}

bool DB_AttrValueRec::SelectByAttributeName(const std::string& name) {
    return SelectChildren("ParentItem.Name = ? AND ParentItem.ItemType = ?",
                          {name, TypeNumber(ContentItemType::Attribute)}, "Item.Name, Item.ItemId");
}
