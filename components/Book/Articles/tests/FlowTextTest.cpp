// The content holder of a story: holding and taking, deep copies, and the stored forms (1.3 and
// the older ones that name the image by its file).

#include "Book/Articles/FlowText.h"
#include "ArticleTesting.h"
#include "BasicTesting/TempFolder.h"
#include "Book/Items/CloneContext.h"
#include "FileStorage/FileNameRecord.h"
#include "Graphic/Image.h"
#include "Text/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using booktest::RecordBytes;

// Checks a holder that owns a label, a text and an image: who owns the text after setting and
// taking, what a copy shares, and which bytes are read and written. Records are built by hand with
// RecordBytes or taken from StoredBytes, then go through ReadInto into a FlowText whose getters
// are compared. Tests that expect an image path set search roots first, because that path is held
// relative to them; the fixture's TearDown clears the roots again.
class FlowTextTest : public booktest::StoryFixture {
protected:
    // Returns the error instead of asserting, so the same helper serves records that must load and
    // cut ones that must fail.
    static UT_TypedError ReadInto(FlowText& content, const std::string& bytes) {
        coll::MemoryBinaryStream in(bytes);
        return content.ReadVersioned(in);
    }
    // The bytes a Text stores by itself. Expected records embed them, so these tests pin the
    // layout around the text and not the text's own format.
    static std::string TextRecord(std::u16string_view chars) {
        Text text(chars);
        return booktest::StoredBytes(text);
    }
};

TEST_F(FlowTextTest, HoldsTakesAndKeepsWhatItIsHandedBack) {
    FlowText content;
    EXPECT_EQ(content.GetText(), nullptr);
    EXPECT_EQ(content.GetImage(), nullptr);
    ASSERT_TRUE(content.SetText(std::make_unique<Text>(u"one")).IsOk());
    // For a moment both the content and the new unique_ptr below claim this object, so SetText has
    // to notice that it already holds the pointer; a plain replace would delete the text and keep
    // a dangling one.
    Text* held = content.GetText();
    // Handing back the held text keeps it rather than deleting it.
    ASSERT_TRUE(content.SetText(std::unique_ptr<Text>(held)).IsOk());
    EXPECT_EQ(content.GetText(), held);
    std::unique_ptr<Text> taken = content.TakeText();
    EXPECT_EQ(taken.get(), held);
    EXPECT_EQ(content.GetText(), nullptr);
    EXPECT_EQ(taken->ToString(), u"one");

    // Starts out non-empty so that the check proves GetImageFileName clears its argument when
    // there is no image.
    FileName none("/not/there");
    content.GetImageFileName(none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(FlowTextTest, RoundTripAtCurrentVersionAndDeepCopy) {
    // A root under which the picture's name is held below it, as it is written.
    const test_support::TempFolder root;
    UT_StringList roots;
    (void)roots.Append(root.Path());
    SetSearchRoots(roots);
    FlowText content;
    content.SetLabel("Lead");
    ASSERT_TRUE(content.SetText(std::make_unique<Text>(u"Story text")).IsOk());
    // Made after the roots are set: the absolute path under the root is expected back as
    // "/pictures/a.png", both from the stored record and from the copy.
    ASSERT_TRUE(content.SetImage(std::make_unique<Image>(FileName(root.Path() + "/pictures/a.png")))
                    .IsOk());
    const std::string stored = booktest::StoredBytes(content);

    FlowText back;
    ASSERT_TRUE(ReadInto(back, stored).IsOk());
    EXPECT_EQ(back.GetLabel(), "Lead");
    ASSERT_NE(back.GetText(), nullptr);
    EXPECT_EQ(back.GetText()->ToString(), u"Story text");
    ASSERT_NE(back.GetImage(), nullptr);
    EXPECT_EQ(back.GetImage()->ImageFileName().PlainPath(), "/pictures/a.png");
    // Writing the reread content again must give identical bytes, which also catches stored values
    // that the getters above do not show.
    EXPECT_EQ(booktest::StoredBytes(back), stored);

    CloneContext context;
    const FlowText copy(content, context);
    EXPECT_EQ(copy.GetLabel(), "Lead");
    ASSERT_NE(copy.GetText(), nullptr);
    // Different pointers with equal characters show that the copy owns a text of its own; the
    // image is checked the same way below.
    EXPECT_NE(copy.GetText(), content.GetText());
    EXPECT_EQ(copy.GetText()->ToString(), u"Story text");
    ASSERT_NE(copy.GetImage(), nullptr);
    EXPECT_NE(copy.GetImage(), content.GetImage());
    EXPECT_EQ(copy.GetImage()->ImageFileName().PlainPath(), "/pictures/a.png");
}

TEST_F(FlowTextTest, TextWithoutImageIsWrittenAsLabelNoImageThenText) {
    FlowText content;
    content.SetLabel("L");
    ASSERT_TRUE(content.SetText(std::make_unique<Text>(u"ab")).IsOk());
    // Major version 1 comes before minor 3. After the label, 0 says that no image follows and 1
    // that a text record does.
    const std::string expected = RecordBytes()
                                     .Put(int16_t{1})
                                     .Put(int16_t{3})
                                     .Text("L")
                                     .Put(int32_t{0})
                                     .Put(int32_t{1})
                                     .Raw(TextRecord(u"ab"))
                                     .Data();
    EXPECT_EQ(booktest::StoredBytes(content), expected);
}

// Records before 1.3 name the image by its file: three strings before 1.2, a file-name record
// from 1.2; before 1.0 the text is not here.
TEST_F(FlowTextTest, OlderRecordsNameTheImageByItsFile) {
    coll::MemoryBinaryStream nameRecord;
    WriteFileName(nameRecord, FileName("/pictures/b.png"));
    // The minor version stands before the major here, while the record is written major first: {5,
    // 0} is version 0.5.
    struct Case {
        const char* name;
        int16_t minor;
        int16_t major;
        std::string fileName;
        bool hasText;
        const char* imageFile; // null: no image
    };
    // In the three-string form the path sits in the last string. Three empty strings mean no
    // image, not an image with an empty name.
    const std::string emptyParts = RecordBytes().Text("").Text("").Text("").Data();
    const std::string parts = RecordBytes().Text("").Text("").Text("/pictures/c.png").Data();
    const Case cases[] = {
        {"1.1 with an empty name", 1, 1, emptyParts, true, nullptr},
        {"1.1 with a name", 1, 1, parts, true, "/pictures/c.png"},
        {"1.2 with a name record", 2, 1, nameRecord.Data(), true, "/pictures/b.png"},
        {"0.5 without a text", 5, 0, parts, false, "/pictures/c.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordBytes record;
        record.Put(c.major).Put(c.minor).Text("old").Raw(c.fileName);
        // The 0.5 record ends right after the file name, without even a marker for the text, so a
        // reader that asked for one would run off the end.
        if (c.hasText) {
            record.Put(int32_t{1}).Raw(TextRecord(u"old text"));
        }
        // The stored path is held below the roots as it was written, where no root has it.
        const test_support::TempFolder root;
        UT_StringList roots;
        (void)roots.Append(root.Path());
        SetSearchRoots(roots);
        FlowText content;
        ASSERT_TRUE(ReadInto(content, record.Data()).IsOk());
        EXPECT_EQ(content.GetLabel(), "old");
        EXPECT_EQ(content.GetText() != nullptr, c.hasText);
        ASSERT_EQ(content.GetImage() != nullptr, c.imageFile != nullptr);
        if (c.imageFile != nullptr) {
            const FileName& file = content.GetImage()->ImageFileName();
            EXPECT_TRUE(file.IsRelative());
            EXPECT_EQ(file.PlainPath(), c.imageFile);
        }
    }
}

// One content object takes every cut in turn, so a value leaked by an earlier failure would show
// up in the later checks too.
TEST_F(FlowTextTest, DamagedRecordFailsAndChangesNothing) {
    FlowText content;
    content.SetLabel("kept");
    ASSERT_TRUE(content.SetText(std::make_unique<Text>(u"kept text")).IsOk());
    const std::string whole = RecordBytes()
                                  .Put(int16_t{1})
                                  .Put(int16_t{3})
                                  .Text("new")
                                  .Put(int32_t{0})
                                  .Put(int32_t{1})
                                  .Raw(TextRecord(u"new text"))
                                  .Data();
    // Six bytes end just past the four version bytes. The last cut loses a single byte of the text
    // record, when the label "new" has already been read, so the reader must hold back what it has
    // read until the whole record has succeeded.
    for (size_t cut : {size_t{6}, size_t{10}, size_t{14}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(ReadInto(content, whole.substr(0, cut)).IsOk());
        EXPECT_EQ(content.GetLabel(), "kept");
        ASSERT_NE(content.GetText(), nullptr);
        EXPECT_EQ(content.GetText()->ToString(), u"kept text");
    }
}

} // namespace
