/*
 * Adds a finished book to the content database as a design and lists the values it can be filed
 * under. AddDesign first runs its checks, which write nothing and each have their own result, then
 * writes the book record and its link to the category inside one ContentTransaction. The link
 * needs the item id from the new book record and a position read from the existing links, so the
 * order of those steps is fixed. A null connection stands for the shared one from
 * GetContentDatabase.
 */
#include "dbr/DesignAuthoring.h"

#include "FileStorage/FileName.h"
#include "Odbc/OdbcConnection.h"
#include "RendaraUtility/ImagePathMacro.h"
#include "Utility/UT_Guid.h"
#include "db/ContentDatabase.h"
#include "db/ContentSchema.h"
#include "db/ContentTables.h"
#include "db/ContentTransaction.h"
#include "db/DB_BookRec.h"
#include "db/DB_ItemChildRec.h"

namespace {

// Can still return null, when there is no shared connection either, so callers test the result.
OdbcConnection* Reached(OdbcConnection* connection) {
    return connection != nullptr ? connection : GetContentDatabase();
}

// An empty text counts as blank too, since the search finds nothing in it. Spaces and tabs are the
// blanks; a line break counts as a character.
bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

// Whether an item of that type has the id; a refused query counts as no (its error shown).
bool IsItemOfType(OdbcConnection& connection, int32_t id, ContentItemType type) {
    OdbcRows rows;
    if (OdbcStatus status = connection.Query("SELECT COUNT(*) FROM Item WHERE ItemId = ? AND "
                                             "ItemType = ?",
                                             {id, static_cast<int32_t>(type)}, rows);
        !status) {
        ShowDatabaseError(status.Text());
        return false;
    }
    return !rows.Empty() && rows.Field(0).AsInteger() > 0;
}

// The position after the last child of `parent`.
bool NextPosition(OdbcConnection& connection, int32_t parent, int32_t& position) {
    OdbcRows rows;
    if (OdbcStatus status = connection.Query(
            "SELECT COALESCE(MAX(Position), 0) FROM ParentChildLink WHERE ParentId = ?", {parent},
            rows);
        !status) {
        ShowDatabaseError(status.Text());
        return false;
    }
    position = static_cast<int32_t>(rows.Empty() ? 0 : rows.Field(0).AsInteger()) + 1;
    return true;
}

} // namespace

std::vector<DesignCategory> DesignCategories(OdbcConnection* connection,
                                             const std::string& attribute) {
    std::vector<DesignCategory> categories;
    if (Reached(connection) == nullptr) {
        return categories;
    }
    DB_AttrValueRec values(connection);
    if (!values.SelectByAttributeName(attribute)) {
        return categories;
    }
    for (; !values.IsEOF(); values.StepNext()) {
        categories.push_back({values.Item().itemId, values.Item().name});
    }
    return categories;
}

// The tests run from the connection to the name, the file and the category, and the first that
// fails decides the result: a blank name with a bad category gives NoName. All of them come before
// the transaction, so an early return has nothing to undo.
DesignAddResult AddDesign(OdbcConnection* connection, const NewDesign& design, int32_t* itemId) {
    OdbcConnection* reached = Reached(connection);
    if (reached == nullptr || !reached->IsOpen()) {
        return DesignAddResult::Failed;
    }
    if (reached->IsReadOnly()) {
        return DesignAddResult::ReadOnly;
    }
    if (Blank(design.name)) {
        return DesignAddResult::NoName;
    }
    // Others reach the file through the stored path, which names a search root only when the
    // file lies below one; a path that climbs out of its root is stored so, but leads nowhere.
    const FileName file(design.file);
    // An empty file name gives an empty stored path, which fails the prefix test below and so ends
    // as OutsideSearchRoots as well.
    const std::string stored = file.IsEmpty() ? std::string() : MakeImagePathMacro(file);
    if (!stored.starts_with(kImagePathMacro) || ExpandImagePathMacro(stored).FullPath().empty()) {
        return DesignAddResult::OutsideSearchRoots;
    }
    DB_BookRec existing(reached);
    if (existing.SelectByName(design.name)) {
        return DesignAddResult::NameTaken;
    }
    // A failed SelectByName has two meanings. Only the no-row status shows that the name is free;
    // with any other status the design must not be added.
    if (existing.GetStatusCode() != DB_StatusNoRow) {
        return DesignAddResult::Failed; // the name could not be looked up (the error was shown)
    }
    if (!IsItemOfType(*reached, design.categoryId, ContentItemType::AttributeValue)) {
        return DesignAddResult::NoCategory;
    }

    // From here each way out passes through Finish, also when the transaction did not become
    // ready.
    ContentTransaction transaction(reached);
    if (!transaction.Ready()) {
        return (void)transaction.Finish(false), DesignAddResult::Failed;
    }
    DB_BookRec book(reached);
    book.FilePath() = file;
    book.Item().name = design.name;
    book.Item().description = design.name;
    book.Item().hasThumbnail = 0;
    UT_Guid guid;
    (void)guid.Generate();
    book.Book().guid = guid.GetText();
    book.Book().width = design.width;
    book.Book().height = design.height;
    book.Book().releaseStatus = 1;
    int32_t position = 0;
    // The && keeps the order: the position is asked for only once the book record is in. If either
    // step fails, no link is tried and Finish gets false.
    bool ok = book.AddRecord() && NextPosition(*reached, design.categoryId, position);
    if (ok) {
        DB_ParentChildTbl link(reached);
        link.parentId = design.categoryId;
        // The item id is read after AddRecord has succeeded; the link cannot be filled in earlier.
        link.childId = book.Item().itemId;
        link.position = position;
        ok = link.AddRecord();
    }
    if (!transaction.Finish(ok)) {
        return DesignAddResult::Failed;
    }
    // Written only after Finish has succeeded, so with every other result the caller's variable
    // keeps its value.
    if (itemId != nullptr) {
        *itemId = book.Item().itemId;
    }
    return DesignAddResult::Added;
}
