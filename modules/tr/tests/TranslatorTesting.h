#pragma once

#include "FileStorage/ObjectRegistry.h"
#include "Style/DefaultStyle.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleRegistration.h"
#include "StyleRunTesting.h"
#include "Text/Text.h"
#include "r2t/RtfLibraryFiles.h"
#include "tr/ImportRtfText.h"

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
