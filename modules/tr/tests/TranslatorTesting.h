/*
 * Gives the translator tests their common ground: a base fixture that prepares global reader
 * state, a derived one that builds a styled text and exports it, and a helper that imports bytes
 * into one result. A round trip adds styles to the table, makes the text with runs naming them,
 * exports it and imports the string again. Export dereferences the text, so MakeText or a direct
 * assignment must come first.
 */
#pragma once

#include "FileStorage/ObjectRegistry.h"
#include "Style/DefaultStyle.h"
#include "Style/Style.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "StyleTesting/StyleRuns.h"
#include "Text/Text.h"
#include "r2t/RtfLibraryFiles.h"
#include "tr/ImportRtfText.h"
#include "tr/TR_RtfExporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

// Registered style kinds and the shipped character-set maps for every test.
class TranslatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        // Without QM_SOURCE_DIR the maps are looked for below the working directory.
        const char* top = std::getenv("QM_SOURCE_DIR");
        SetReaderLibraryFolder(std::string(top != nullptr ? top : ".") + "/modules/r2t/maps");
    }
    void TearDown() override {
        SetReaderLibraryFolder("");
        ObjectRegistry::ResetAllForTest();
        ReleaseDefaultStyle();
    }
};

struct Imported {
    UT_TypedError status;
    std::unique_ptr<Text> text;
    std::string message;

    // A result without a text reads as empty, so tests check the status first.
    std::u16string Characters() const { return text ? text->ToString() : u""; }
    std::string Runs() const {
        auto* runs = text ? dynamic_cast<StyleAttributeList*>(
                                text->FindAttributeList(StyleAttributeList::kKindId))
                          : nullptr;
        return runs != nullptr ? style_runs_testing::Describe(*runs) : "";
    }
};

inline Imported Import(const std::string& rtf) {
    std::istringstream in(rtf);
    Imported result{UT_TypedError::Ok(), nullptr, {}};
    result.status = ImportRtfText(in, result.text, result.message);
    return result;
}

// A text of our own with styles of a table, and its export.
class RtfExportFixture : public TranslatorFixture {
protected:
    Style& AddStyle(const std::string& name, std::string_view category) {
        Style& style = *table_.Styles().Insert(std::make_unique<Style>(name, &table_, ""));
        style.AddCategory(category);
        return style;
    }
    // Positions count UTF-16 units and a range includes its last one: over "abc\nd", "CBody@0
    // RStrong@1-1" puts Strong on the "b" alone.
    Text& MakeText(const std::u16string& characters, const std::string& runs) {
        text_ = std::make_unique<Text>(characters);
        style_runs_testing::RunsOf(*text_).SetTable(&table_);
        style_runs_testing::AddRuns(*text_, runs);
        return *text_;
    }
    std::string Export() {
        std::ostringstream out;
        EXPECT_TRUE(TR_RtfWriter().Write(*text_, out).IsOk());
        return out.str();
    }

    StyleTable table_;
    // Declared after the table its runs point to, so it is destroyed first.
    std::unique_ptr<Text> text_;
};
