// Loading a function-definition file into the book: the authors' command, what it changes and
// what it tells.

#include "BookDocFixture.h"

#include "Book/Tables/FunctionDefinitionReader.h"

#include <string>

namespace doctest {
namespace {

constexpr uint32_t kLoadDefinitions = 33102;

constexpr const char* kDraw = "extern int draw(gob parent, gob child)\n"
                              "{\n"
                              "  return child over parent;\n"
                              "}\n";

class DefinitionsCommandTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        MakeDocument({.authoring = true});
        (void)Book().GetDefinitions().Add(std::make_unique<FunctionDefinitionRecord>("old", "x"));
        doc->SetModifiedFlag(false);
    }

    // Runs the command on the file chosen (nothing: the chooser is cancelled).
    void Load(std::optional<std::string> chosen) {
        app.files = {std::move(chosen)};
        app.boxes.clear();
        view.hints.clear();
        ASSERT_TRUE(doc->OnCommand(kLoadDefinitions));
    }

    FunctionDefinitionTable& Definitions() { return Book().GetDefinitions(); }
};

} // namespace

TEST_F(DefinitionsCommandTest, OnlyAuthorsMayLoadDefinitions) {
    EXPECT_TRUE(doc->QueryCommand(kLoadDefinitions)->enabled);
    MakeDocument({});
    EXPECT_FALSE(doc->QueryCommand(kLoadDefinitions)->enabled);
}

// The file's definitions take the place of the book's, and the pages are drawn again.
TEST_F(DefinitionsCommandTest, AFileReadReplacesTheDefinitionsAndRedrawsThePages) {
    const std::string path = folder.File("draw.def", kDraw);
    Load(path);
    EXPECT_EQ(Definitions().GetCount(), 1u);
    EXPECT_NE(Definitions().Find("int draw"), nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), ui_hint::kPageContent),
              view.hints.end());
    EXPECT_TRUE(app.boxes.empty());
    ASSERT_FALSE(app.panes.empty());
    EXPECT_EQ(app.panes.back().text, "1 function definitions loaded from " + path);
}

// A file that cannot be read leaves the book as it was and says so; a cancelled chooser says
// nothing.
TEST_F(DefinitionsCommandTest, AFileNotReadOrNoneChosenChangesNothing) {
    for (const std::optional<std::string>& chosen :
         {std::optional<std::string>(folder.Path() + "/none.def"),
          std::optional<std::string>(folder.File("empty.def", "")), std::optional<std::string>()}) {
        SCOPED_TRACE(chosen.value_or("cancelled"));
        Load(chosen);
        EXPECT_EQ(Definitions().GetCount(), 1u);
        EXPECT_NE(Definitions().Find("old"), nullptr);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(view.hints.empty());
        if (chosen) {
            ASSERT_EQ(app.boxes.size(), 1u);
            EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Error);
            EXPECT_EQ(app.boxes[0].text.rfind("The function definitions in " + *chosen, 0), 0u);
        } else {
            EXPECT_TRUE(app.boxes.empty());
        }
    }
}

// What the file refused is shown at its lines: the first eight, and a count of the rest.
TEST_F(DefinitionsCommandTest, RefusedDefinitionsAreShownByTheirLines) {
    std::string file = kDraw;
    for (int i = 0; i < 10; ++i) {
        file += "extern bad" + std::to_string(i) + "(a)\n{\n  return a over ;\n}\n";
    }
    const std::string path = folder.File("mixed.def", file);
    Load(path);
    EXPECT_EQ(Definitions().GetCount(), 1u);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(app.boxes.size(), 1u);
    const std::string& text = app.boxes[0].text;
    EXPECT_EQ(text.rfind("Some function definitions in " + path + " were not loaded:\n" + path +
                             ":7: the definition of bad0 is refused",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(":35: the definition of bad7 is refused"), std::string::npos);
    EXPECT_EQ(text.find("bad8"), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "and 2 more");
}

} // namespace doctest
