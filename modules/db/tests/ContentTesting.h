#pragma once

#include "Odbc/testing/OdbcBackEndTest.h"
#include "UtilityTesting/FakeApplication.h"
#include "db/ContentDatabase.h"
#include "db/ContentSchema.h"
#include "db/ContentTables.h"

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
        ASSERT_TRUE(CreateContentSchema(db).Ok());
        ASSERT_TRUE(PrepareContentConnection(db).Ok());
        log.clear();
    }
    void TearDown() override {
        ResetContentDatabase();
        OdbcBackEndTest::TearDown();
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
