#pragma once

#include "Odbc/testing/OdbcBackEndTest.h"
#include "UtilityTesting/FakeApplication.h"
#include "db/ContentDatabase.h"
#include "db/ContentSchema.h"
#include "db/ContentTables.h"
#include "db/DB_ItemChildRec.h"

#include <filesystem>
#include <string>
#include <vector>

// A fresh content database on each back end: the schema made, the procedures defined, the
// statement log empty, and message boxes recorded.
class ContentTest : public OdbcBackEndTest {
protected:
    void SetUp() override {
        OdbcBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const OdbcStatus made = MakeSchema();
        ASSERT_TRUE(made.Ok()) << made.Text();
        ASSERT_TRUE(PrepareContentConnection(db).Ok());
        log.clear();
    }
    void TearDown() override {
        ResetContentDatabase();
        OdbcBackEndTest::TearDown();
    }

    // The tables the test starts with: the program's schema unless a suite says otherwise.
    virtual OdbcStatus MakeSchema() { return CreateContentSchema(db); }

    // Runs statements separated by ';', stopping at the first that fails.
    OdbcStatus RunScript(const std::string& sql) {
        for (size_t start = 0; start < sql.size();) {
            size_t end = sql.find(';', start);
            end = end == std::string::npos ? sql.size() : end;
            const std::string statement = sql.substr(start, end - start);
            start = end + 1;
            if (statement.find_first_not_of(" \n") == std::string::npos) {
                continue;
            }
            if (OdbcStatus status = db.Execute(statement, {}); !status) {
                return status;
            }
        }
        return {};
    }

    // The program's tables as other hands may have made them: no foreign keys, no NOT NULL,
    // no indexes; with `allText`, every column TEXT (PostgreSQL then refuses to compare them
    // with numbers; SQLite takes anything into any column either way).
    std::string LooseSchema(bool allText) const {
        std::string sql = ContentSchemaSql(GetParam());
        std::string out;
        for (size_t start = 0; start < sql.size();) {
            size_t end = sql.find('\n', start);
            end = end == std::string::npos ? sql.size() : end;
            std::string line = sql.substr(start, end - start);
            start = end + 1;
            if (line.starts_with("CREATE INDEX") ||
                line.find("PRIMARY KEY (") != std::string::npos) {
                continue;
            }
            if (line.starts_with("    ")) {
                // "    Name TYPE ...," keeps its name and takes the loose type.
                const size_t nameEnd = line.find(' ', 4);
                std::string type = line.substr(nameEnd + 1);
                if (type.ends_with(",")) {
                    type.pop_back();
                }
                // A generated key stays one; any other column keeps its bare type.
                if (type.find("AUTOINCREMENT") == std::string::npos &&
                    type.find("IDENTITY") == std::string::npos) {
                    for (const char* cut :
                         {" NOT NULL", " PRIMARY KEY", " REFERENCES", " DEFAULT"}) {
                        type = type.substr(0, type.find(cut));
                    }
                }
                line = line.substr(0, nameEnd) + " " + (allText ? std::string("TEXT") : type) + ",";
            }
            out += line + "\n";
        }
        // The last column of each table loses its comma.
        for (size_t at = out.find(",\n)"); at != std::string::npos; at = out.find(",\n)", at)) {
            out.erase(at, 1);
        }
        return out;
    }

    // Adds an item of an item-child kind (a record of DB_ItemChildRec.h) under `parent` and
    // gives its id.
    template <class Kind>
    int32_t AddChild(int32_t parent, const std::string& name, int32_t position = 0) {
        Kind kind(&db);
        kind.Item().name = name;
        kind.Link().parentId = parent;
        kind.Link().position = position;
        EXPECT_TRUE(kind.AddRecord()) << name;
        return kind.GetItemId();
    }
    // Adds an Item row and gives its id.
    int32_t AddItem(ContentItemType type, const std::string& name) {
        DB_ItemTbl item(&db);
        item.itemType = static_cast<int32_t>(type);
        item.name = name;
        item.description = name + " described";
        EXPECT_TRUE(item.AddRecord());
        return item.itemId;
    }
    void Link(int32_t parent, int32_t child, int32_t position) {
        DB_ParentChildTbl link(&db);
        link.parentId = parent;
        link.childId = child;
        link.position = position;
        EXPECT_TRUE(link.AddRecord());
    }
    // An image item with its Image row and its file's Location row.
    int32_t AddImage(const std::string& name, const std::string& path) {
        const int32_t id = AddItem(ContentItemType::Image, name);
        DB_ImageTbl image(&db);
        image.itemId = id;
        image.widthInPix = 640;
        EXPECT_TRUE(image.AddRecord());
        DB_LocationTbl location(&db);
        location.file = FileName(path);
        location.volumeId = 1;
        EXPECT_TRUE(location.AddRecord());
        DB_LocItemLinkTbl at(&db);
        at.itemId = id;
        at.locationId = location.LocationId();
        EXPECT_TRUE(at.AddRecord());
        return id;
    }

    FakeApplication app;
};
