// Definition files: the line grammar, what ends the loading, what leaves the table alone, line
// ends of both kinds, lines longer than a read, and definitions the engine cannot parse.

#include "Book/Tables/FunctionDefinitionReader.h"

#include "BasicTesting/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each of the four lines ends in a line feed, so the constant can be compared whole with the text
// of the record read from it. The name runs from the blank after the keyword to the "(", which
// makes it "int draw" and not "draw".
constexpr const char* kDraw = "extern int draw(gob parent, gob child)\n"
                              "{\n"
                              "  return child over parent;\n"
                              "}\n";

// The table starts with one record, "old", whose text has no line feed. Contents therefore gives
// "old/0" until a load clears the table, which lets a test tell a table left alone from one that
// was emptied.
class FunctionDefinitionReaderTest : public ::testing::Test {
protected:
    FunctionDefinitionReaderTest() {
        (void)table.Add(std::make_unique<FunctionDefinitionRecord>("old", "kept"));
    }

    // Writes the content to a file and loads it into the shared table. The path is kept because
    // Messages needs it to recognise the start of each message, so Load has to run first.
    DefinitionLoadReport Load(const std::string& content) {
        path = tree.File("defs.txt", content);
        return LoadDefinitions(FileName(path), table);
    }
    // Names in table order, each with its text's line count.
    std::string Contents() const {
        std::string out;
        // The order is that of the table's buckets, not of the file, so a case with several names
        // would have to list them by bucket.
        for (const auto& [name, record] : table) {
            const std::string& text = record->GetText();
            out += (out.empty() ? "" : " ") + name + "/" +
                   std::to_string(std::count(text.begin(), text.end(), '\n'));
        }
        return out;
    }
    // The messages with the file's path written as F.
    std::vector<std::string> Messages(const DefinitionLoadReport& report) const {
        std::vector<std::string> out;
        for (std::string message : report.messages) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test; a path further inside a message stays as it is.
            if (message.rfind(path, 0) == 0) {
                message.replace(0, path.size(), "F");
            }
            out.push_back(message);
        }
        return out;
    }

    test_support::TempFolder tree;
    std::string path;
    FunctionDefinitionTable table;
};

} // namespace

TEST_F(FunctionDefinitionReaderTest, ADefinitionIsItsFourKindsOfLineEachEndedByALineFeed) {
    const DefinitionLoadReport report = Load(kDraw);
    EXPECT_TRUE(report.read);
    EXPECT_EQ(report.added, 1u);
    EXPECT_TRUE(report.messages.empty());
    EXPECT_EQ(Contents(), "int draw/4");
    // The lookup folds "Int Draw" to lower case and so reaches the record listed as "int draw".
    EXPECT_EQ(table.Find("Int Draw")->GetText(), kDraw);
}

TEST_F(FunctionDefinitionReaderTest, FilesOfDefinitions) {
    struct Case {
        const char* name;
        std::string content;
        const char* contents;
        std::vector<std::string> messages;
    };
    const std::string crlf = "extern fade(a)\r\n{\r\n  return a;\r\n}\r\n";
    // In the case with indented lines, the "extern" line begins with a tab and so counts as a body
    // line outside braces; the "auto" line is the real header. The "  ignored" line and the empty
    // line inside the braces are dropped too, leaving header, "{", return and "}", hence fade/4.
    // Where a later definition wins, the first has three lines and the second four, so the 4 shows
    // which one was kept.
    const Case cases[] = {
        {"blanks around the name go", "static  box (a)\n{\n return a;\n}\n", "box/4", {}},
        {"indented and empty lines outside braces are skipped",
         "  note\n\n\textern  fade(a)\nauto fade(a)\n  ignored\n{\n\n  return a;\n}\n",
         "fade/4",
         {}},
        {"a later definition of the same name wins",
         "auto Fade(a)\n{\n}\nauto FADE(a)\n{\n  return a;\n}\n",
         "fade/4",
         {}},
        {"CR LF line ends read as LF", crlf, "fade/4", {}},
        {"a keyword of the wrong case ends the loading",
         std::string(kDraw) + "Extern box(a)\n{\n}\n" + kDraw,
         "int draw/4",
         {"F:5: not a definition header; the loading ends here"}},
        {"a name of blanks ends the loading",
         "extern   (a)\n{\n}\n",
         "",
         {"F:1: not a definition header; the loading ends here"}},
        {"a ( before the blank ends the loading",
         "auto(a) x\n{\n}\n",
         "",
         {"F:1: not a definition header; the loading ends here"}},
        {"an opening line without a header ends the loading",
         "{\n}\n",
         "",
         {"F:1: a { line outside a definition header; the loading ends here"}},
        {"a header inside braces ends the loading",
         "auto a(x)\n{\nauto b(y)\n}\n",
         "",
         {"F:3: a header line inside the definition of a; the loading ends here"}},
        {"an unclosed last definition is dropped",
         std::string(kDraw) + "auto box(a)\n{\n  return a;\n",
         "int draw/4",
         {"F:5: the definition of box is never closed; the loading ends here"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every content here is a file that opens and is not empty, so each load clears the table
        // first and no case sees the records of the one before.
        const DefinitionLoadReport report = Load(c.content);
        EXPECT_TRUE(report.read);
        EXPECT_EQ(Contents(), c.contents);
        EXPECT_EQ(Messages(report), c.messages);
    }
    // The last case leaves only "int draw", so the fade records of earlier cases must be gone.
    EXPECT_EQ(table.Find("fade"), nullptr);
    // Contents counts line feeds only and would not notice a CR left in the text, so the CR LF
    // file is loaded again and its text compared in full.
    Load(crlf);
    EXPECT_EQ(table.Find("fade")->GetText(), "extern fade(a)\n{\n  return a;\n}\n");
}

TEST_F(FunctionDefinitionReaderTest, AMissingOrEmptyFileLeavesTheTableAsItWas) {
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        const std::string missing = tree.Path() + "/none.txt";
        // Loading "" creates an empty file, while none.txt is never created; both must report that
        // nothing was read and leave the starting record in place.
        const DefinitionLoadReport report =
            exists ? Load("") : LoadDefinitions(FileName(missing), table);
        EXPECT_FALSE(report.read);
        EXPECT_EQ(Contents(), "old/0");
    }
}

TEST_F(FunctionDefinitionReaderTest, ADefinitionTheEngineCannotParseIsRefusedAtItsFileLine) {
    const DefinitionLoadReport report = Load("\n"
                                             "extern broken(a)\n"
                                             "{\n"
                                             "  auto x = a;\n"
                                             "  return a over ;\n"
                                             "}\n" +
                                             std::string(kDraw) +
                                             "extern not a name!(a)\n"
                                             "{\n"
                                             "}\n");
    // Unlike a break in the line grammar, a refusal does not end the loading: the good definition
    // between the two refused ones is still added.
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(Contents(), "int draw/4");
    const std::vector<std::string> messages = Messages(report);
    ASSERT_EQ(messages.size(), 2u);
    // Only the start of the message is fixed here; the reason that follows it is left open.
    EXPECT_EQ(messages[0].rfind("F:5: the definition of broken is refused: ", 0), 0u)
        << messages[0];
    EXPECT_EQ(messages[1].rfind("F:11: the definition of not a name! is refused: ", 0), 0u)
        << messages[1];
}

TEST_F(FunctionDefinitionReaderTest, LinesAreReadInPiecesOf159Characters) {
    // The header has 7 + 193 = 200 characters and so comes back as pieces of 159 and 41.
    const std::string header = "extern " + std::string(193, 'n');
    // The line of exactly 159 characters checks the boundary: its line feed goes with the full
    // piece and must not show up as an extra empty line. The final "last" has no line end in the
    // file but is still given one.
    path = tree.File("long.txt", header + "\n" + std::string(159, 'x') + "\n\nlast");
    // The braces matter: with round brackets this line would declare a function taking a FileName
    // called path.
    FunctionDefinitionReader reader{FileName(path)};
    ASSERT_EQ(reader.GetState(), FunctionDefinitionReader::Readable);
    std::vector<std::string> lines;
    // The loop ends on the returned value and not on an empty string, because an empty string
    // stands for an empty line in the middle of the file.
    for (std::string line; reader.ReadLine(line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(reader.GetState(), FunctionDefinitionReader::AtEnd);
    const std::vector<std::string> expected = {header.substr(0, 159) + "\n",
                                               header.substr(159) + "\n",
                                               std::string(159, 'x') + "\n", "", "last\n"};
    EXPECT_EQ(lines, expected);
    // The second piece of a long header is read as a line of its own: here a header line that
    // is not one, so a long header ends the loading.
    EXPECT_EQ(FunctionDefinitionReader::ClassifyLine(lines[1]),
              FunctionDefinitionReader::LineKind::Header);
    // The "(a)" falls into the second piece, behind the last 41 characters of the name, so the
    // first 159 characters hold no "(" that could end a name.
    const DefinitionLoadReport report = Load(header + "(a)\n{\n}\n");
    EXPECT_EQ(Messages(report),
              std::vector<std::string>{"F:1: not a definition header; the loading ends here"});
}
