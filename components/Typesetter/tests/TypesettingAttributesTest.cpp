#include "Typesetter/TypesettingAttributes.h"
#include "BasicTesting/TempFolder.h"
#include "Collections/MemoryStreamBuf.h"
#include "Debug/IndentStream.h"
#include "FileStorage/FileStorageError.h"
#include "FileStorage/StructuredStorage.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Style/StyleRegistration.h"
#include "Text/Text.h"
#include "TypesetTesting.h"
#include "Typesetter/BoxItem.h"
#include "Typesetter/SegmentBox.h"
#include "Typesetter/TypesetCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// How the letters come in: with a position each, or as the layout gives them, as items from
// which the line keeps only each word's distance from its first letter.
enum class Letters { Positions, Items };

// Lines written as "offset:letters" words, lines separated by "|": "0:3 4:3 | 8:3". The letter
// on character o stands at parameter o/100 and a word ends at (its last offset + 1)/100; each
// line's baseline runs from (0, y) to (100 mm, y) for line number y, top 5 and bottom -2.
void Build(TypesettingAttributes& list, Text& text, const std::string& layout,
           Letters letters = Letters::Positions) {
    std::istringstream in(layout);
    std::string token;
    bool newLine = true;
    double y = 0.0;
    while (in >> token) {
        if (token == "|") {
            newLine = true;
            continue;
        }
        if (newLine) {
            list.AddLine(StraightBaseline(RealPoint(0.0, y), RealVector(1.0, 0.0), 100000.0));
            list.SetLineExtents(5.0, -2.0);
            y += 1.0;
            newLine = false;
        }
        const int start = std::stoi(token);
        const int count = std::stoi(token.substr(token.find(':') + 1));
        list.AddWord();
        for (int o = start; o < start + count; ++o) {
            if (letters == Letters::Items) {
                BoxItem letter;
                letter.SetPosition(text.PositionAt(o));
                list.AddLetter(letter, o / 100.0);
            } else {
                list.AddLetter(text.PositionAt(o), o / 100.0);
            }
        }
        list.SetWordEnd((start + count) / 100.0);
    }
}

// The lines as "start{p,p}" words, lines separated by " | ".
std::string Describe(const TypesettingAttributes& list) {
    std::ostringstream out;
    for (size_t l = 0; l < list.LineCount(); ++l) {
        out << (l == 0 ? "" : " | ");
        const TypesetLine& line = list.LineAt(l);
        for (size_t w = 0; w < line.WordCount(); ++w) {
            const TypesetWord& word = line.WordAt(w);
            out << (w == 0 ? "" : " ") << word.StartOffset() << '{';
            for (size_t i = 0; i < word.LetterCount(); ++i) {
                out << (i == 0 ? "" : ",") << word.Letters().At(i);
            }
            out << '}';
        }
    }
    return out.str();
}

std::string Dumped(const TypesettingAttributes& list) {
    std::ostringstream out;
    list.Dump(out);
    return out.str();
}

class TypesettingAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        RegisterTypesettingKind();
    }

    // "abc def\nghi jk": words at 0, 4, 8 and 12.
    Text text_{u"abc def\nghi jk"};
    static constexpr const char* kTwoLines = "0:3 4:3 | 8:3 12:2";
};

TEST_F(TypesettingAttributesTest, RoundTripKeepsEveryRecord) {
    auto* list = dynamic_cast<TypesettingAttributes*>(text_.GetAttributeList(0, 2));
    ASSERT_NE(list, nullptr);
    Build(*list, text_, kTwoLines);

    coll::MemoryBinaryStream stream;
    ASSERT_TRUE(list->WriteVersioned(stream).IsOk());
    TypesettingAttributes read;
    coll::MemoryBinaryStream in(stream.Data());
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    read.AttachText(text_);

    EXPECT_EQ(read.StoredValue(), 2);
    EXPECT_EQ(read.SubKind(), 2u);
    EXPECT_EQ(read.LastLineIndex(), 1);
    EXPECT_EQ(Describe(read), Describe(*list));
    EXPECT_EQ(Dumped(read), Dumped(*list));
    const TypesetLine& line = read.LineAt(1);
    EXPECT_DOUBLE_EQ(line.Top(), 5.0);
    EXPECT_DOUBLE_EQ(line.Bottom(), -2.0);
    EXPECT_DOUBLE_EQ(line.WordAt(1).EndParameter(), 0.14);
    EXPECT_EQ(line.WordAt(1).Line(), &line);
    ASSERT_NE(line.Baseline(), nullptr);
    EXPECT_DOUBLE_EQ(line.Baseline()->PointAt(1.0).x, 100000.0);
    EXPECT_DOUBLE_EQ(line.Baseline()->PointAt(1.0).y, 1.0);
}

// A list of 1.0 (no index) holding a line of 1.1 (no top and bottom) whose word is of 0.9 (no
// end parameter).
TEST_F(TypesettingAttributesTest, OlderVersionsReadWithTheirDefaults) {
    coll::MemoryBinaryStream bytes;
    bytes.Put<int16_t>(1).Put<int16_t>(0);                  // list 1.0
    bytes.Put<int16_t>(0).Put<int16_t>(0).Put<uint32_t>(1); // lines
    bytes.Put<int16_t>(1).Put<int16_t>(1);                  // line 1.1
    bytes.Put<int32_t>(1).Put<int16_t>(1);                  // a path:
    for (const double value : {0.0, 0.0, 50000.0, 0.0, 0.0, 0.0, 50000.0, 0.0, 50000.0}) {
        bytes.Put(value);
    }
    bytes.Put<int16_t>(0).Put<int16_t>(0).Put<uint32_t>(1); // words
    bytes.Put<int16_t>(0).Put<int16_t>(9);                  // word 0.9
    bytes.Put<uint32_t>(TextPosition::NoSerial);
    bytes.Put<int16_t>(0).Put<int16_t>(0).Put<uint32_t>(2).Put(0.1).Put(0.3);

    TypesettingAttributes list;
    coll::MemoryBinaryStream in(bytes.Data());
    ASSERT_TRUE(list.ReadVersioned(in).IsOk());
    EXPECT_EQ(list.StoredValue(), 0);
    ASSERT_EQ(list.LineCount(), 1u);
    const TypesetLine& line = list.LineAt(0);
    EXPECT_EQ(line.Top(), 0.0);
    EXPECT_EQ(line.Bottom(), 0.0);
    ASSERT_EQ(line.WordCount(), 1u);
    EXPECT_DOUBLE_EQ(line.WordAt(0).EndParameter(), 0.3);
    EXPECT_DOUBLE_EQ(line.Baseline()->Length(), 50000.0);
}

// A list of one line whose baseline, after the flag, is `baseline`; top 5 and bottom -2 stored
// from line version 1.2 on; one word of two letters.
std::string OneLineList(int16_t lineMinor, int16_t kind, const std::vector<double>& baseline) {
    coll::MemoryBinaryStream bytes;
    bytes.Put<int16_t>(1).Put<int16_t>(1);                  // list 1.1
    bytes.Put<int16_t>(0).Put<int16_t>(0).Put<uint32_t>(1); // lines
    bytes.Put<int16_t>(1).Put(lineMinor).Put<int32_t>(1).Put(kind);
    for (const double value : baseline) {
        bytes.Put(value);
    }
    if (lineMinor >= 2) {
        bytes.Put(5.0).Put(-2.0);
    }
    bytes.Put<int16_t>(0).Put<int16_t>(0).Put<uint32_t>(1); // words
    bytes.Put<int16_t>(1).Put<int16_t>(0).Put<uint32_t>(TextPosition::NoSerial);
    bytes.Put<int16_t>(0).Put<int16_t>(0).Put<uint32_t>(2).Put(0.25).Put(0.5).Put(0.75);
    bytes.Put<int32_t>(3); // the list's index
    return bytes.Data();
}

// A baseline from (1000, 7) to (51000, 7) as the shape library stores a path: start,
// direction, bounds, length.
const std::vector<double> kStoredPath = {1000, 7, 50000, 0, 1000, 7, 51000, 7, 50000};

// Every stored form of a baseline reads as the same path: the path as the library writes it,
// the start and end that books written before it hold under the same version, the path without
// top and bottom, and the oldest form in tens of micrometres. Written again, each is the path.
TEST_F(TypesettingAttributesTest, EveryStoredFormOfABaselineReadsAsItsPath) {
    const struct {
        const char* name;
        int16_t lineMinor;
        std::vector<double> baseline;
        double top;
        double bottom;
    } forms[] = {
        {"a path", 2, kStoredPath, 5.0, -2.0},
        {"start and end, as written before", 2, {1000, 7, 51000, 7}, 5.0, -2.0},
        {"a path without top and bottom", 1, kStoredPath, 0.0, 0.0},
        {"the oldest form", 0, {100, 0.7, 5000, 0, 100, 0.7, 5100, 0.7, 5000}, 0.0, 0.0},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        TypesettingAttributes list;
        coll::MemoryBinaryStream in(OneLineList(form.lineMinor, 1, form.baseline));
        ASSERT_TRUE(list.ReadVersioned(in).IsOk());
        EXPECT_TRUE(in.Good());
        EXPECT_EQ(in.Buf().ReadPosition(), in.Data().size());
        ASSERT_EQ(list.LineCount(), 1u);
        const TypesetLine& line = list.LineAt(0);
        ASSERT_NE(line.Baseline(), nullptr);
        EXPECT_NEAR(line.Baseline()->Start().x, 1000.0, 1e-9);
        EXPECT_NEAR(line.Baseline()->Start().y, 7.0, 1e-9);
        EXPECT_NEAR(line.Baseline()->End().x, 51000.0, 1e-9);
        EXPECT_NEAR(line.Baseline()->Length(), 50000.0, 1e-9);
        EXPECT_EQ(line.Top(), form.top);
        EXPECT_EQ(line.Bottom(), form.bottom);
        ASSERT_EQ(line.WordCount(), 1u);
        EXPECT_EQ(line.WordAt(0).LetterCount(), 2u);
        EXPECT_EQ(list.StoredValue(), 3);

        coll::MemoryBinaryStream out;
        ASSERT_TRUE(list.WriteVersioned(out).IsOk());
        const std::string written = out.Data();
        if (form.lineMinor == 2) {
            EXPECT_TRUE(written == OneLineList(2, 1, kStoredPath));
        }
    }
}

// A baseline whose values neither agree as a path nor go on as the earlier form's word list is
// refused, whatever the line's version, and so is an earlier form cut short: read as a path, a
// path that disagrees with itself could be written back in bytes that read as the earlier form.
TEST_F(TypesettingAttributesTest, ABaselineOfNeitherFormIsRefused) {
    std::vector<double> longer = kStoredPath;
    longer[8] = 1.0; // a length that is not its direction's
    std::vector<double> wider = kStoredPath;
    wider[6] = 90000.0; // bounds past its end
    std::vector<double> scaled = {100, 0.7, 5000, 0, 100, 0.7, 5100, 0.7, 50};
    std::string cut = OneLineList(2, 1, {1000, 7, 51000, 7});
    cut.resize(20 + 2 + 4 * 8 + 16 + 4);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a length not its direction's", OneLineList(2, 1, longer)},
        {"bounds past its end", OneLineList(2, 1, wider)},
        {"without top and bottom", OneLineList(1, 1, longer)},
        {"the oldest form", OneLineList(0, 1, scaled)},
        {"the earlier form cut short", cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypesettingAttributes list;
        coll::MemoryBinaryStream in(c.bytes);
        EXPECT_FALSE(list.ReadVersioned(in).IsOk());
        EXPECT_EQ(list.LineCount(), 0u);
    }
}

// A stream cut inside the second word's letters: the read ends with the short-list code, the
// damaged word goes and the word before it stays.
TEST_F(TypesettingAttributesTest, CutListDropsOnlyTheDamagedWord) {
    auto* list = dynamic_cast<TypesettingAttributes*>(text_.GetAttributeList(0));
    Build(*list, text_, "0:3 4:3");
    coll::MemoryBinaryStream stream;
    ASSERT_TRUE(list->WriteVersioned(stream).IsOk());
    // Cut after the first letter of the second word: its two other letters, its end parameter
    // and the list's index are gone.
    const std::string cut = stream.Data().substr(0, stream.Data().size() - 4 - 8 - 16);

    TypesettingAttributes read;
    coll::MemoryBinaryStream in(cut);
    const UT_TypedError status = read.ReadVersioned(in);
    EXPECT_EQ(status, FileStorageError(LetterParameters::kShortListCode));
    read.AttachText(text_);
    EXPECT_EQ(Describe(read), "0{0,0.01,0.02}");
}

// A line of a baseline flag or kind no writer makes ends the read where the line's own read
// stops, so that what the text reads after its lists starts at the same place.
TEST_F(TypesettingAttributesTest, AnUnknownBaselineEndsTheReadRightAfterIt) {
    struct Case {
        int32_t flag;
        int16_t kind;
        size_t readTo; // bytes read, the list's version header included
    };
    for (const Case c : {Case{7, 1, 20}, Case{1, 2, 22}}) {
        SCOPED_TRACE(c.flag);
        coll::MemoryBinaryStream bytes;
        bytes.Put<int16_t>(1).Put<int16_t>(1);                  // list 1.1
        bytes.Put<int16_t>(0).Put<int16_t>(0).Put<uint32_t>(1); // lines
        bytes.Put<int16_t>(1).Put<int16_t>(2).Put(c.flag).Put(c.kind);
        for (int i = 0; i < 8; ++i) {
            bytes.Put(0.5);
        }
        TypesettingAttributes list;
        coll::MemoryBinaryStream in(bytes.Data());
        EXPECT_EQ(list.ReadVersioned(in),
                  PersistentStorageError(PersistentStorageError::UnknownKind));
        EXPECT_EQ(in.Buf().ReadPosition(), c.readTo);
        EXPECT_EQ(list.LineCount(), 0u);
    }
}

TEST_F(TypesettingAttributesTest, StoredCountsAreBoundedByTheData) {
    coll::MemoryBinaryStream bytes;
    bytes.Put<int16_t>(0).Put<int16_t>(0).Put<uint32_t>(0xFFFFFFFFu).Put(0.5);
    LetterParameters letters;
    coll::MemoryBinaryStream in(bytes.Data());
    EXPECT_FALSE(letters.ReadVersioned(in).IsOk());
    EXPECT_EQ(letters.Count(), 1u);
}

TEST_F(TypesettingAttributesTest, DeletingCharactersRemovesTheirLetters) {
    struct Case {
        const char* name;
        int from;
        int count;
        const char* after;
    };
    const Case cases[] = {
        {"a letter inside a word", 1, 1,
         "0{0,0.02} 3{0.04,0.05,0.06} | 7{0.08,0.09,0.1} 11{0.12,0.13}"},
        {"the first letters of a word", 0, 2,
         "0{0.02} 2{0.04,0.05,0.06} | 6{0.08,0.09,0.1} 10{0.12,0.13}"},
        {"a whole word", 0, 4, "0{0.04,0.05,0.06} | 4{0.08,0.09,0.1} 8{0.12,0.13}"},
        {"a whole line", 0, 8, "0{0.08,0.09,0.1} 4{0.12,0.13}"},
        {"across two lines", 6, 4, "0{0,0.01,0.02} 4{0.04,0.05} | 6{0.1} 8{0.12,0.13}"},
        {"only a space", 3, 1, "0{0,0.01,0.02} 3{0.04,0.05,0.06} | 7{0.08,0.09,0.1} 11{0.12,0.13}"},
        {"everything", 0, 14, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text text(u"abc def\nghi jk");
        auto* list = dynamic_cast<TypesettingAttributes*>(text.GetAttributeList(0));
        Build(*list, text, kTwoLines);
        (void)text.PositionAt(c.from).Delete(c.count);
        EXPECT_EQ(Describe(*list), c.after);
        EXPECT_EQ(list->LastLineIndex(), static_cast<int32_t>(list->LineCount()) - 1);
    }
}

// Words laid out from letter items keep their characters through edits, stores and copies as
// words holding a position each do.
TEST_F(TypesettingAttributesTest, LaidOutWordsFollowEditsAsPositionedWordsDo) {
    struct Edit {
        const char* name;
        int at;
        int deleted;
        const char16_t* inserted;
    };
    const Edit edits[] = {
        {"insert before everything", 0, 0, u"xy"},
        {"insert inside the first word", 1, 0, u"xy"},
        {"insert at a later word", 4, 0, u"xy"},
        {"insert inside a later word", 13, 0, u"xy"},
        {"insert between the lines", 7, 0, u"xy"},
        {"append", 14, 0, u"xy"},
        {"delete the first letter", 0, 1, nullptr},
        {"delete the first word", 0, 4, nullptr},
        {"delete inside a later word", 5, 1, nullptr},
        {"delete a later word", 4, 3, nullptr},
        {"delete from one word into the next", 2, 3, nullptr},
        {"delete across the lines", 6, 4, nullptr},
        {"delete a space", 3, 1, nullptr},
    };
    const auto edit = [](Text& text, const Edit& e) {
        if (e.inserted == nullptr) {
            (void)text.PositionAt(e.at).Delete(e.deleted);
        } else if (e.at == static_cast<int>(text.Length())) {
            text.Append(e.inserted);
        } else {
            (void)text.PositionAt(e.at).InsertString(e.inserted);
        }
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        Text positioned(u"abc def\nghi jk");
        Text laidOut(u"abc def\nghi jk");
        auto* expected = dynamic_cast<TypesettingAttributes*>(positioned.GetAttributeList(0));
        auto* list = dynamic_cast<TypesettingAttributes*>(laidOut.GetAttributeList(0));
        Build(*expected, positioned, kTwoLines);
        Build(*list, laidOut, kTwoLines, Letters::Items);
        ASSERT_EQ(Describe(*list), Describe(*expected));
        EXPECT_TRUE(list->LineAt(1).WordAt(1).FromAnchor());

        edit(positioned, e);
        edit(laidOut, e);
        EXPECT_EQ(Describe(*list), Describe(*expected));
        // A second edit inside the first line, after the line may have given up its distances.
        const Edit again{"", 5, 0, u"z"};
        edit(positioned, again);
        edit(laidOut, again);
        EXPECT_EQ(Describe(*list), Describe(*expected));
        EXPECT_EQ(Dumped(*list), Dumped(*expected));

        Text copy(laidOut);
        auto* copied = dynamic_cast<TypesettingAttributes*>(copy.FindAttributeList(0));
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(Describe(*copied), Describe(*expected));

        coll::MemoryBinaryStream stream;
        ASSERT_TRUE(laidOut.WriteVersioned(stream).IsOk());
        Text read;
        coll::MemoryBinaryStream in(stream.Data());
        ASSERT_TRUE(read.ReadVersioned(in).IsOk());
        auto* readList = dynamic_cast<TypesettingAttributes*>(read.FindAttributeList(0));
        ASSERT_NE(readList, nullptr);
        EXPECT_EQ(Describe(*readList), Describe(*expected));
    }
}

// A laid-out text of four lines, written as a book stores it.
std::string StoredText() {
    Text text(u"abc def\nghi jk\nlmn op\nqr st");
    Build(*dynamic_cast<TypesettingAttributes*>(text.GetAttributeList(0)), text,
          "0:3 4:3 | 8:3 12:2 | 15:3 19:2 | 22:2 25:2", Letters::Items);
    coll::MemoryBinaryStream stream;
    EXPECT_TRUE(text.WriteVersioned(stream).IsOk());
    return stream.Data();
}

std::unique_ptr<Text> ReadText(const std::string& bytes) {
    auto text = std::make_unique<Text>();
    coll::MemoryBinaryStream in(bytes);
    EXPECT_TRUE(text->ReadVersioned(in).IsOk());
    return text;
}

std::string Written(Text& text) {
    coll::MemoryBinaryStream stream;
    EXPECT_TRUE(text.WriteVersioned(stream).IsOk());
    return stream.Data();
}

TypesettingAttributes& LinesOf(Text& text) {
    return *dynamic_cast<TypesettingAttributes*>(text.FindAttributeList(0));
}

// Reads every line, and gives every word the marker of its stored serial.
void MarkEveryWord(Text& text) {
    TypesettingAttributes& lines = LinesOf(text);
    for (size_t l = 0; l < lines.LineCount(); ++l) {
        const TypesetLine& line = lines.LineAt(l);
        for (size_t w = 0; w < line.WordCount(); ++w) {
            EXPECT_TRUE(line.WordAt(w).FromStored());
            (void)line.WordAt(w).FirstPosition();
        }
    }
}

// A text read keeps its lines in their stored bytes until they are asked for, and a line read
// keeps its words' stored serials until their positions are asked for; whatever edits came
// first, a line read late is the line read at once and edited, which is the line whose words
// took their markers at once, and the texts store the same bytes, also once a line has gone.
TEST_F(TypesettingAttributesTest, LinesReadLateEqualLinesReadAtOnce) {
    struct Edit {
        const char* name;
        int at;
        int deleted;
        const char16_t* inserted;
        size_t storedAfter; // lines still stored in the text read late
    };
    const Edit edits[] = {
        {"nothing", 0, 0, u"", 4},
        {"insert before everything", 0, 0, u"xy", 4},
        {"insert inside a word of a stored line", 13, 0, u"xy", 4},
        {"insert between two lines", 14, 0, u"xy", 4},
        {"delete a letter of the second line", 9, 1, nullptr, 3},
        {"delete a word of the last line", 22, 3, nullptr, 3},
        {"delete across the middle lines", 12, 6, nullptr, 2},
        {"delete the line break between two lines", 14, 1, nullptr, 4},
        {"delete the whole text", 0, 27, nullptr, 0},
    };
    const std::string stored = StoredText();
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        auto early = ReadText(stored);
        auto late = ReadText(stored);
        auto marked = ReadText(stored);
        ASSERT_EQ(LinesOf(*late).StoredLineCount(), 4u);
        const std::string before = Describe(LinesOf(*early));
        EXPECT_EQ(before, "0{0,0.01,0.02} 4{0.04,0.05,0.06} | 8{0.08,0.09,0.1} 12{0.12,0.13} | "
                          "15{0.15,0.16,0.17} 19{0.19,0.2} | 22{0.22,0.23} 25{0.25,0.26}");
        ASSERT_EQ(LinesOf(*early).StoredLineCount(), 0u);
        MarkEveryWord(*marked);
        EXPECT_EQ(Written(*marked), stored);
        for (Text* text : {early.get(), late.get(), marked.get()}) {
            if (e.inserted == nullptr) {
                (void)text->PositionAt(e.at).Delete(e.deleted);
            } else if (*e.inserted != u'\0') {
                (void)text->PositionAt(e.at).InsertString(e.inserted);
            }
        }
        EXPECT_EQ(LinesOf(*late).StoredLineCount(), e.storedAfter);
        EXPECT_EQ(Written(*late), Written(*early));
        EXPECT_EQ(Written(*marked), Written(*early));
        // A dump takes a serial for every letter it shows: each text is dumped once.
        const std::string dumped = Dumped(LinesOf(*early));
        EXPECT_EQ(Dumped(LinesOf(*late)), dumped);
        EXPECT_EQ(Dumped(LinesOf(*marked)), dumped);
        EXPECT_EQ(Describe(LinesOf(*late)), Describe(LinesOf(*early)));
        // The lines starting in the text's first ten characters go (their words' references
        // with them).
        for (Text* text : {early.get(), late.get(), marked.get()}) {
            if (text->Length() > 10) {
                LinesOf(*text).RemoveLinesIn(TextRange(text->PositionAt(0), text->PositionAt(9)));
            }
        }
        EXPECT_EQ(Written(*late), Written(*early));
        EXPECT_EQ(Written(*marked), Written(*early));
    }
}

// A line read straight from its stored bytes is the line a stream reads from them, or, for bytes
// not wholly in the stored form (cut anywhere, any byte changed, a byte more), nothing at all,
// which the list then reads with a stream.
TEST_F(TypesettingAttributesTest, ALineReadFromItsStoredBytesIsTheLineAStreamReads) {
    const std::string stored = StoredText();
    std::string bytes;
    {
        auto text = ReadText(stored);
        coll::MemoryBinaryStream out;
        ASSERT_TRUE(LinesOf(*text).LineAt(1).WriteVersioned(out).IsOk());
        bytes = out.Data();
    }
    std::vector<std::string> variants{bytes + '\0'};
    for (size_t n = 0; n <= bytes.size(); ++n) {
        variants.push_back(bytes.substr(0, n));
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        for (const char value : {'\x00', '\x01', '\xFF'}) {
            std::string changed = bytes;
            changed[i] = value;
            variants.push_back(changed);
        }
    }
    const auto dump = [](const TypesetLine& line) {
        std::ostringstream out;
        line.Dump(out, "");
        out << line.Top() << ' ' << line.Bottom();
        return out.str();
    };
    size_t readStraight = 0;
    for (const std::string& variant : variants) {
        auto straightText = ReadText(stored);
        TypesetLine straight;
        const auto* data = reinterpret_cast<const unsigned char*>(variant.data());
        if (!straight.ReadStoredForm(std::span(data, variant.size()), *straightText)) {
            EXPECT_EQ(straight.WordCount(), 0u);
            EXPECT_EQ(straight.Baseline(), nullptr);
            continue;
        }
        ++readStraight;
        auto streamText = ReadText(stored);
        TypesetLine streamed;
        coll::MemoryBinaryStream in(variant);
        EXPECT_TRUE(streamed.ReadVersionedInto(in, *streamText).IsOk());
        EXPECT_EQ(dump(straight), dump(streamed));
    }
    // The line itself, and changes inside its values.
    EXPECT_GT(readStraight, bytes.size());
}

// Written again untouched, or after some of its lines were read, a text stores the bytes it was
// read from (lines still stored one after another are written in one piece: a line read between
// them splits the piece); the lines of a stretch of text are found without reading the others.
TEST_F(TypesettingAttributesTest, ATextReadAndWrittenAgainStoresTheSameBytes) {
    const std::string stored = StoredText();
    const std::vector<size_t> reads[] = {{}, {0}, {2}, {1, 2}, {3}, {0, 1, 2, 3}};
    for (const std::vector<size_t>& read : reads) {
        SCOPED_TRACE(::testing::PrintToString(read));
        auto text = ReadText(stored);
        TypesettingAttributes& lines = LinesOf(*text);
        for (const size_t l : read) {
            (void)lines.LineAt(l);
        }
        EXPECT_EQ(Written(*text), stored);
        EXPECT_EQ(lines.StoredLineCount(), 4 - read.size());
    }
    auto text = ReadText(stored);
    const TypesettingAttributes& lines = LinesOf(*text);
    EXPECT_EQ(lines.LinesIn(13, 16), (std::pair<size_t, size_t>{1, 3}));
    EXPECT_EQ(lines.LinesIn(26, 40), (std::pair<size_t, size_t>{3, 4}));
    EXPECT_EQ(lines.LinesIn(7, 7), (std::pair<size_t, size_t>{0, 0}));
    EXPECT_EQ(lines.StoredLineCount(), 4u);
}

// A text read from a stream large enough to be left in its file keeps where its unread lines lie
// there rather than their bytes: lines read late, in any order, are those read at once, and the
// text stores the bytes it was read from. Once the file has been cut short, the lines left there
// read without words and a write fails, rather than storing something else.
TEST_F(TypesettingAttributesTest, LinesLeftInALargeFileReadAsLinesKeptInMemory) {
    // 3,000 lines of eight words of eight letters: about 1.7 MB of lines.
    constexpr size_t kLines = 3000;
    std::u16string characters;
    std::string layout;
    for (size_t l = 0; l < kLines; ++l) {
        for (int w = 0; w < 8; ++w) {
            layout += std::to_string(characters.size()) + ":8 ";
            characters += w == 7 ? u"abcdefgh\n" : u"abcdefgh ";
        }
        layout += "| ";
    }
    Text text(characters);
    auto& built = *dynamic_cast<TypesettingAttributes*>(text.GetAttributeList(0));
    Build(built, text, layout, Letters::Items);
    // At the end, a line not in the form kept (its word stands on no character), which is read
    // at once from the bytes taken and the stream, and a line after it, kept.
    for (const bool onCharacter : {false, true}) {
        built.AddLine(StraightBaseline(RealPoint(0.0, 0.0), RealVector(1.0, 0.0), 100000.0));
        built.AddWord();
        if (onCharacter) {
            built.AddLetter(text.PositionAt(3), 0.03);
        }
        built.SetWordEnd(0.04);
    }
    const std::string stored = Written(text);
    test_support::TempFolder folder;
    const std::string path = folder.Path() + "/text.qmk";
    {
        StructuredStorage root(FileName(path), StorageModeCreateWrite);
        ASSERT_TRUE(text.SaveToStorage(root, "Text", false).IsOk());
        ASSERT_TRUE(root.Commit().IsOk());
    }
    const auto open = [&] {
        auto read = std::make_unique<Text>();
        StructuredStorage root(FileName(path), StorageModeRead);
        EXPECT_TRUE(read->LoadFromStorage(root, "Text").IsOk());
        return read;
    };
    const auto early = open();
    const auto late = open();
    const auto untouched = open();
    const auto cut = open();
    ASSERT_EQ(LinesOf(*late).StoredLineCount(), kLines + 1);
    const std::string expected = Describe(LinesOf(*early));
    for (const size_t l : {kLines - 1, size_t{0}, kLines / 2, kLines / 2 - 1}) {
        (void)LinesOf(*late).LineAt(l);
    }
    EXPECT_EQ(Written(*late), stored);
    EXPECT_EQ(Describe(LinesOf(*late)), expected);
    EXPECT_EQ(Written(*untouched), stored);
    EXPECT_EQ(LinesOf(*untouched).StoredLineCount(), kLines + 1);

    std::filesystem::resize_file(path, 4096);
    EXPECT_EQ(LinesOf(*cut).LineAt(kLines - 1).WordCount(), 0u);
    coll::MemoryBinaryStream out;
    EXPECT_FALSE(cut->WriteVersioned(out).IsOk());
}

// Words a layout counts from their line's anchor are stored at places their text gives them,
// with no marker made for each: the bytes are those of a marker for every word (the form made
// before, by MakeWordPositions), an unchanged text saved again stores the same bytes, and what
// is read back holds the same lines.
TEST_F(TypesettingAttributesTest, WordsCountedFromTheAnchorStoreAsMarkedWordsDo) {
    struct Case {
        const char* name;
        void (*change)(Text& text);
    };
    const Case cases[] = {
        {"as laid out", [](Text&) {}},
        // The second line's anchor is then held by the line alone, which does not store it.
        {"a line's first word removed",
         [](Text& text) { LinesOf(text).LineAt(1).RemoveWordAt(0); }},
        {"characters inserted in a line",
         [](Text& text) { (void)text.PositionAt(9).InsertString(u"xy"); }},
        {"a word deleted", [](Text& text) { (void)text.PositionAt(4).Delete(3); }},
    };
    const auto laidOut = [] {
        auto text = std::make_unique<Text>(u"abc def\nghi jk\nlmn op\nqr st");
        Build(*dynamic_cast<TypesettingAttributes*>(text->GetAttributeList(0)), *text,
              "0:3 4:3 | 8:3 12:2 | 15:3 19:2 | 22:2 25:2", Letters::Items);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placed = laidOut();
        const auto marked = laidOut();
        c.change(*placed);
        c.change(*marked);
        ASSERT_TRUE(LinesOf(*placed).LineAt(2).WordAt(1).FromAnchor());
        for (size_t l = 0; l < LinesOf(*marked).LineCount(); ++l) {
            LinesOf(*marked).LineAt(l).MakeWordPositions();
        }
        const std::string stored = Written(*placed);
        EXPECT_EQ(stored, Written(*marked));
        EXPECT_TRUE(LinesOf(*placed).LineAt(2).WordAt(1).FromAnchor());
        EXPECT_EQ(Written(*placed), stored);
        const auto read = ReadText(stored);
        EXPECT_EQ(Describe(LinesOf(*read)), Describe(LinesOf(*placed)));
        EXPECT_EQ(Written(*read), stored);
    }
}

TEST_F(TypesettingAttributesTest, RemoveLinesInTakesLinesStartingInTheRange) {
    struct Case {
        int from;
        int to;
        const char* after;
    };
    const Case cases[] = {
        {0, 7, "8{0.08,0.09,0.1} 12{0.12,0.13}"},
        {1, 7, "0{0,0.01,0.02} 4{0.04,0.05,0.06} | 8{0.08,0.09,0.1} 12{0.12,0.13}"},
        {8, 8, "0{0,0.01,0.02} 4{0.04,0.05,0.06}"},
        {0, 13, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Text text(u"abc def\nghi jk");
        auto* list = dynamic_cast<TypesettingAttributes*>(text.GetAttributeList(0));
        Build(*list, text, kTwoLines);
        list->RemoveLinesIn(TextRange(text.PositionAt(c.from), text.PositionAt(c.to)));
        EXPECT_EQ(Describe(*list), c.after);
    }
}

// Moves from the first letter, a positive count forward and a negative one back; each row
// then shows the cursor's dump and its distance along the line.
TEST_F(TypesettingAttributesTest, CursorFindsWordsAndLetters) {
    struct Case {
        std::vector<int> moves;
        const char* dump;
        double along;
    };
    const Case cases[] = {
        {{}, "Line: 0 Word: 0 Position: 0", 0.0},
        {{2}, "Line: 0 Word: 0 Position: 2", 0.02},
        {{3}, "Line: 0 Word: 1 Position: 3 Is inbetween words", 0.07},
        {{8}, "Line: 1 Word: 0 Position: 8", 0.08},
        {{14}, "Line: 1 Word: Invalid Position: 14 Is inbetween words", 0.0},
        {{14, -5}, "Line: 1 Word: 0 Position: 9", 0.09},
        {{9, -6}, "Line: 0 Word: 0 Position: 3 Is inbetween words", 0.03},
        {{13, -13}, "Line: 0 Word: 0 Position: 0", 0.0},
    };
    auto* list = dynamic_cast<TypesettingAttributes*>(text_.GetAttributeList(0));
    Build(*list, text_, kTwoLines);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dump);
        TypesetCursor cursor(*list);
        for (int n : c.moves) {
            EXPECT_TRUE(cursor.MoveForward(n));
        }
        std::ostringstream out;
        cursor.Dump(out);
        EXPECT_EQ(out.str(), c.dump);
        EXPECT_DOUBLE_EQ(cursor.DistanceAlong(), c.along);
    }
}

TEST_F(TypesettingAttributesTest, CursorLineMoves) {
    auto* list = dynamic_cast<TypesettingAttributes*>(text_.GetAttributeList(0));
    Build(*list, text_, kTwoLines);
    TypesetCursor cursor(*list);
    ASSERT_TRUE(cursor.ToLineEnd());
    // "def" ends at 6; the newline after it belongs to the line.
    EXPECT_EQ(cursor.Position(), 7);
    EXPECT_TRUE(cursor.BetweenWords());
    ASSERT_TRUE(cursor.MoveLines(1));
    EXPECT_EQ(cursor.Position(), 8);
    EXPECT_FALSE(cursor.MoveLines(1));
    ASSERT_TRUE(cursor.MoveLines(-1));
    EXPECT_EQ(cursor.Position(), 0);
    ASSERT_TRUE(cursor.ToLastLine());
    EXPECT_EQ(cursor.Position(), 8);
    EXPECT_TRUE(cursor.MoveTo(12));
    EXPECT_DOUBLE_EQ(cursor.DistanceAlong(), 0.12);

    TypesettingAttributes empty;
    TypesetCursor none(empty);
    EXPECT_EQ(none.DistanceAlong(), 0.0);
    EXPECT_EQ(none.CurrentBaseline(), nullptr);
    EXPECT_FALSE(none.MoveTo(3));
    EXPECT_FALSE(none.ToLineStart());
}

// The state follows a text position and tells its owner what changed, line before word before
// the place in the word; a move that stays inside a word tells only of the place.
TEST_F(TypesettingAttributesTest, StateTellsItsOwnerWhatChanged) {
    struct Recorder : AttributeStateLink {
        Recorder(uint32_t code, std::vector<uint32_t>& heard)
            : AttributeStateLink(code), heard(heard) {}
        void Handle(AttributeStateSet&) override { heard.push_back(Code()); }
        std::vector<uint32_t>& heard;
    };
    auto* list = dynamic_cast<TypesettingAttributes*>(text_.GetAttributeList(0));
    Build(*list, text_, kTwoLines);
    std::vector<uint32_t> heard;
    AttributeStateSet set(TypesettingAttributes::kKindId);
    Recorder line(TypesetCursor::LineChanged, heard);
    Recorder word(TypesetCursor::WordChanged, heard);
    Recorder place(TypesetCursor::PositionChanged, heard);
    for (Recorder* r : {&line, &word, &place}) {
        set.AddLink(r);
    }
    TextPosition at = text_.PositionAt(0);
    set.AttachAt(at);
    ASSERT_TRUE(set.IsAttached());
    struct Step {
        int32_t move;
        std::vector<uint32_t> heard;
    };
    const Step steps[] = {
        {1, {2}},       // inside the first word
        {3, {1, 2}},    // the next word
        {-1, {1}},      // the space between them: back on the first word, whose end it shows
        {5, {0, 1, 2}}, // the next line
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.move);
        heard.clear();
        at.Advance(step.move);
        EXPECT_EQ(heard, step.heard);
    }
}

// A walker that stands on a letter its word has lost answers the word's end, not a fault.
TEST_F(TypesettingAttributesTest, LetterOutsideItsWordAnswersTheEnd) {
    auto* list = dynamic_cast<TypesettingAttributes*>(text_.GetAttributeList(0));
    Build(*list, text_, kTwoLines);
    TypesetCursor cursor(*list);
    ASSERT_TRUE(cursor.MoveForward(2));
    list->LineAt(0).WordAt(0).Letters().RemoveAt(2);
    EXPECT_DOUBLE_EQ(cursor.DistanceAlong(), 0.03);
    list->RemoveLinesIn(TextRange(text_.PositionAt(0), text_.PositionAt(13)));
    EXPECT_EQ(cursor.DistanceAlong(), 0.0);
    EXPECT_EQ(cursor.CurrentBaseline(), nullptr);
}

TEST_F(TypesettingAttributesTest, DumpsAreExact) {
    TypesettingAttributes empty;
    EXPECT_EQ(Dumped(empty), "Dump of typesetting attributes\nThere are: 0 lines\n");

    Text text(u"ab\tc");
    auto* list = dynamic_cast<TypesettingAttributes*>(text.GetAttributeList(0));
    Build(*list, text, "0:2 2:2");
    EXPECT_EQ(Dumped(*list), "Dump of typesetting attributes\n"
                             "There are: 1 lines\n"
                             "Line: 0\n"
                             "    Baseline: Line((0 mm, 0 mm), (100 mm, 0 mm)) \n"
                             "    Word[1] NChars[2] Positions{0, (0, 0.01)}\n"
                             "    Letters: a, b\n"
                             "    Word[2] NChars[2] Positions{2, (0.02, 0.03)}\n"
                             "    Letters: <TAB>\t, c\n"
                             "    Total Words = 2\n");

    TypesetAttributesState state(*list);
    state.Moved(1);
    std::ostringstream out;
    state.Dump(out);
    EXPECT_EQ(out.str(),
              "Dump of typeset attributes state class\n"
              "The current position of the state class is: 1\n"
              "The current position is: 0.01 along: Line((0 mm, 0 mm), (100 mm, 0 mm)) ");
}

// Dumped into an indenting stream, the lines take the stream's indent on top of their own, and
// no line goes past the stream's widest indent.
TEST_F(TypesettingAttributesTest, DumpedLinesFollowTheIndentingStream) {
    Text text(u"ab");
    auto* list = dynamic_cast<TypesettingAttributes*>(text.GetAttributeList(0));
    Build(*list, text, "0:2");
    for (const int32_t outer : {2, IndentStreamBuf::kMaxIndent - 2}) {
        SCOPED_TRACE(outer);
        IndentStream stream;
        std::string dumped;
        stream.Buffer().SetLineSink([&dumped](std::string_view piece) { dumped += piece; });
        IncreaseIndent(stream, outer);
        list->Dump(stream);
        const std::string lineIndent(std::min(outer + 4, IndentStreamBuf::kMaxIndent), ' ');
        EXPECT_NE(dumped.find(std::string(outer, ' ') + "Line: 0\n" + lineIndent + "Baseline: "),
                  std::string::npos)
            << dumped;
        EXPECT_NE(dumped.find("\n" + lineIndent + "Total Words = 1\n"), std::string::npos)
            << dumped;
    }
}

// Each list of a text copies into the list of its own index, its words on the copy's
// characters.
TEST_F(TypesettingAttributesTest, CopiedTextKeepsEachIndexApart) {
    auto* first = dynamic_cast<TypesettingAttributes*>(text_.GetAttributeList(0, 0));
    auto* second = dynamic_cast<TypesettingAttributes*>(text_.GetAttributeList(0, 1));
    Build(*first, text_, "0:3");
    Build(*second, text_, "8:3 12:2");

    Text copy(text_);
    auto* copied0 = dynamic_cast<TypesettingAttributes*>(copy.FindAttributeList(0, 0));
    auto* copied1 = dynamic_cast<TypesettingAttributes*>(copy.FindAttributeList(0, 1));
    ASSERT_NE(copied0, nullptr);
    ASSERT_NE(copied1, nullptr);
    EXPECT_EQ(Describe(*copied0), Describe(*first));
    EXPECT_EQ(Describe(*copied1), Describe(*second));
    EXPECT_EQ(copied1->LineAt(0).WordAt(0).FirstPosition().GetText(), &copy);

    // Edits of the copy leave the original alone.
    (void)copy.PositionAt(0).Delete(4);
    EXPECT_EQ(Describe(*copied0), "");
    EXPECT_EQ(Describe(*first), "0{0,0.01,0.02}");
}

TEST_F(TypesettingAttributesTest, ShiftMovesBaselinesOnly) {
    auto* list = dynamic_cast<TypesettingAttributes*>(text_.GetAttributeList(0));
    Build(*list, text_, kTwoLines);
    const std::string before = Describe(*list);
    list->ShiftLines(RealVector(10.0, 20.0));
    EXPECT_EQ(Describe(*list), before);
    EXPECT_DOUBLE_EQ(list->LineAt(1).Baseline()->PointAt(0.0).x, 10.0);
    EXPECT_DOUBLE_EQ(list->LineAt(1).Baseline()->PointAt(0.0).y, 21.0);
}

// The line layout writes straight into the list; a later edit keeps the laid-out words on
// their characters.
TEST_F(TypesettingAttributesTest, LayoutWritesIntoTheListAndEditsFollow) {
    Text text(u"ab cd");
    SegmentBox box(typeset_testing::Baseline(100.0));
    for (int start : {0, 3}) {
        auto word = std::make_unique<WordItem>();
        for (int o = start; o < start + 2; ++o) {
            auto letter = typeset_testing::Letter(10.0, 4.0, -1.0);
            letter->SetPosition(text.PositionAt(o));
            word->AddLetter(std::move(letter));
        }
        (void)box.Current().AddWord(word);
        box.Current().AppendItem(GlueItem::Fixed(5.0));
    }
    auto* list = dynamic_cast<TypesettingAttributes*>(text.GetAttributeList(0));
    box.LayOutLines(*list);
    EXPECT_EQ(Describe(*list), "0{0,0.1} 3{0.25,0.35}");
    EXPECT_DOUBLE_EQ(list->LineAt(0).Top(), 4.0);
    EXPECT_DOUBLE_EQ(list->LineAt(0).Bottom(), -1.0);

    (void)text.PositionAt(1).Delete(3);
    EXPECT_EQ(Describe(*list), "0{0} 1{0.35}");
}

} // namespace
