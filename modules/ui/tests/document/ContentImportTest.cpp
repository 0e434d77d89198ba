// Turning drops, pastes and files into images and texts: the extension tables, labels, the
// dropped-file list, the order in which data formats are taken, plain and RTF files, and the
// checks on what other processes hand over.

#include "ui/document/UI_ContentImport.h"
#include "ui/document/UI_DataSource.h"

#include "FileStorage/FileName.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Graphic/ImageHandlers.h"
#include "Style/DefaultStyle.h"
#include "Style/StyleRegistration.h"
#include "Text/Text.h"
#include "Utility/UT_SystemQueries.h"
#include "UtilityTesting/FakeApplication.h"
#include "dwu/ClipboardFormats.h"
#include "dwu/UriList.h"
#include "r2t/RtfLibraryFiles.h"
#include "widgets/WU_ClipboardData.h"

#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Checks how the import functions turn a drop, a clipboard payload or a file name into an Image or
// a Text, or into null with or without a message. The fixture registers the kinds and formats that
// the readers look up and gives each test an empty folder, where real files are written for the
// readers to open. Tests build a QMimeData by hand, pass it to the import call and compare the
// result. What the user would see is read back from the fake application's recorded boxes, panes,
// beeps and file requests. Several settings belong to the whole process, so the tear-down resets
// them before the next test.
class ContentImportTest : public ::testing::Test {
protected:
    // The reader maps are found through QM_SOURCE_DIR; without that variable the path is relative
    // to the current directory, so the tests must then be started from the top of the source tree.
    // The process id in the folder name keeps test programs running side by side apart, and the
    // folder is emptied first in case an earlier run with the same id left files.
    void SetUp() override {
        RegisterStyleKinds();
        RegisterImageHandlerKinds();
        const char* top = std::getenv("QM_SOURCE_DIR");
        SetReaderLibraryFolder(std::string(top != nullptr ? top : ".") + "/modules/r2t/maps");
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        application_.LoadBuiltInStrings();
        folder_ = fs::path(::testing::TempDir()) / ("content-import-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // The locale variable, the reader folder, the search roots and the registry outlive the
    // fixture object. Left as they are, they would change what a later test sees, for example by
    // making it prefer plain text to RTF.
    void TearDown() override {
        ::unsetenv("LC_ALL");
        ResetJapaneseLocaleForTesting();
        fs::remove_all(folder_);
        SetReaderLibraryFolder("");
        SetSearchRoots(UT_StringList());
        ObjectRegistry::ResetAllForTest();
        ReleaseDefaultStyle();
    }

    // The name may contain folders, which are created on the way. The stream is a temporary that
    // ends with its statement, so the bytes are flushed and the file is closed before the path is
    // returned. Binary mode and the string's own length keep zero bytes and line ends as given.
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_ / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Looks the format up among those registered in SetUp, so it can be used only after that
    // registration has succeeded.
    static QString Type(ClipboardFormat format) {
        return WU_ClipboardMimeType(ClipboardFormats()[format]);
    }
    static QByteArray UriList(std::initializer_list<std::string> paths) {
        const std::vector<std::string> names(paths);
        return QByteArray::fromStdString(UriListOf(names));
    }
    // A small picture of one colour, which the engine can measure.
    static QImage Picture() {
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::green);
        return picture;
    }
    // Stands in a visible word for a null pointer, so that a table row can expect "no text" and a
    // failed import shows up as a comparison, not as a crash.
    static std::u16string TextOf(const std::unique_ptr<Text>& text) {
        return text ? text->ToString() : u"<none>";
    }

    FakeApplication application_;
    fs::path folder_;
};

// Only what follows the last dot of the file name counts: "/a/b.tif.txt" is a text, while
// "/a.tif/b" has its dot in the folder and "/a/tif" has none, so both are refused. Each path is
// put to both questions, which also shows that no row is taken as image and text at once.
TEST_F(ContentImportTest, ExtensionsAreComparedWithoutCaseAndWhole) {
    struct Case {
        const char* path;
        bool image;
        bool text;
    };
    const Case cases[] = {
        {"/a/b.TIF", true, false},
        {"/a/b.tif", true, false},
        {"/a/b.Tif", true, false},
        {"/a/b.tiff", false, false},
        {"/a/b.rdd", true, false},
        {"/a/b.png", true, false},
        {"/a/b.JPG", true, false},
        {"/a/b.jpeg", true, false},
        // Measured, but drawn as nothing.
        {"/a/b.fpx", false, false},
        {"/a/b.Txt", false, true},
        {"/a/b.rtf", false, true},
        {"/a/b.tif.txt", false, true},
        {"/a.tif/b", false, false},
        {"/a/tif", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsSupportedImageFile(c.path), c.image);
        EXPECT_EQ(IsTextFile(c.path), c.text);
    }
    // These strings are fixed in order and spelling. A kind added to the extension tables has to
    // be added here and to the filters expected from the file questions.
    EXPECT_EQ(SupportedImageExtensionsText(), ".TIF, .RDD, .PCD, .BMP, .WMF, .PNG, .JPG, .JPEG");
    EXPECT_EQ(TextExtensionsText(), ".TXT, .RTF");
    EXPECT_EQ(FileLabel("/home/me/Letters/june.rtf"), "june.rtf");
    EXPECT_EQ(FileLabel("june.rtf"), "june.rtf");
}

// The limit counts UTF-16 units of the text, without the two quotes. "Twenty characters and more"
// is cut after 6 + 1 + 10 + 1 + 2 = 20 units, which leaves "an" of "and". In the last row nineteen
// x's are followed by a surrogate pair, so the cut keeps only its first half, and that half is
// shown as a dot.
TEST_F(ContentImportTest, TextLabelsShowTwentyCharactersWithControlsAsDots) {
    struct Case {
        std::u16string text;
        std::string label;
    };
    const Case cases[] = {
        {u"abc", "'abc'"},
        {u"Twenty characters ok", "'Twenty characters ok'"},
        {u"Twenty characters and more", "'Twenty characters an'"},
        {u"one\ntwo\tthree\r", "'one.two.three.'"},
        {u"$5 + 3 = ü!", "'$5 + 3 = ü!'"},
        // A pair cut at the twentieth unit is no character of its own.
        {std::u16string(19, u'x') + u"\U0001F600", "'" + std::string(19, 'x') + ".'"},
    };
    for (const Case& c : cases) {
        Text text(c.text);
        EXPECT_EQ(TextLabel(&text), c.label);
    }
    // No text gives an empty label, without even the quotes.
    EXPECT_EQ(TextLabel(nullptr), "");
}

TEST_F(ContentImportTest, DroppedFilesAreWholeLocalPathsFromTheUriList) {
    // Longer than the 260 characters a fixed buffer would cut it to.
    const std::string longPath = "/" + std::string(200, 'd') + "/" + std::string(100, 'n') + ".txt";
    // The first path has 1 + 200 + 1 + 100 + 4 = 306 characters, so a result cut at 260 would
    // differ from it and would also lose its extension.
    QMimeData data;
    data.setData("text/uri-list", UriList({longPath, "/b/pic.bmp"}));
    EXPECT_EQ(DroppedFilePaths(data), (std::vector<std::string>{longPath, "/b/pic.bmp"}));
    EXPECT_EQ(GetDroppedTextFile(data), longPath);
    // The drop does hold a picture, but behind a text file, and the question for an image file
    // still gives nothing.
    EXPECT_EQ(GetDroppedImageFile(data), std::nullopt);

    QMimeData foreign;
    // An address on the web, a file on another host and another scheme: all three end in .txt, so
    // it is their not being local that keeps them out, not their extension.
    foreign.setData("text/uri-list",
                    "http://example.org/a.txt\r\nfile://elsewhere/b.txt\r\nsmb:/c.txt\r\n");
    EXPECT_TRUE(DroppedFilePaths(foreign).empty());
    EXPECT_EQ(GetDroppedTextFile(foreign), std::nullopt);
}

TEST_F(ContentImportTest, DataGivesTextInTheOrderOfItsFormats) {
    const std::string file = Write("dropped.txt", "from the file");
    const QByteArray rtf = "{\\rtf1\\ansi Rich words}";
    struct Case {
        const char* name;
        const char* locale;
        std::vector<std::pair<QString, QByteArray>> formats;
        std::u16string expected;
    };
    // The rows that offer two formats fix the precedence. RTF wins over plain text except in a
    // Japanese locale, and a list of files wins over the plain text beside it. A listed file of an
    // unusable kind ends the search: report.pdf gives no text, where falling through would insert
    // its path as words. The zero-byte row passes the length 8 explicitly, as the array would
    // otherwise end at the zero by itself.
    const Case cases[] = {
        {"plain text", "C", {{"text/plain", "plain words"}}, u"plain words"},
        {"RTF before plain",
         "C",
         {{"text/plain", "plain words"}, {"text/rtf", rtf}},
         u"Rich words"},
        {"Japanese locale takes plain",
         "ja_JP.UTF-8",
         {{"text/plain", "plain words"}, {"text/rtf", rtf}},
         u"plain words"},
        {"a file manager's drop: the file, not its name",
         "C",
         {{"text/uri-list", UriList({file})}, {"text/plain", QByteArray::fromStdString(file)}},
         u"from the file"},
        {"a file manager's drop of another kind of file",
         "C",
         {{"text/uri-list", UriList({"/a/report.pdf"})}, {"text/plain", "/a/report.pdf"}},
         u"<none>"},
        {"plain text cut at a zero byte",
         "C",
         {{"text/plain", QByteArray("cut\0here", 8)}},
         u"cut"},
        {"a private text outside our own drag",
         "C",
         {{Type(ClipboardFormat::PrivateText), "x"}},
         u"<none>"},
        {"nothing usable", "C", {{"text/html", "<b>no</b>"}}, u"<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("LC_ALL", c.locale, 1);
        // Has to come after LC_ALL is set, so that this row's locale decides and not an answer
        // kept from the row before.
        ResetJapaneseLocaleForTesting();
        QMimeData data;
        for (const auto& [type, bytes] : c.formats) {
            data.setData(type, bytes);
        }
        EXPECT_EQ(TextOf(ImportTextFile(data, Qt::CopyAction)), c.expected);
    }
}

TEST_F(ContentImportTest, ClipboardRtfIsReadInMemoryWithoutTemporaryFiles) {
    // Every temporary file would land here.
    const fs::path temporary = folder_ / "tmp";
    fs::create_directories(temporary);
    const char* saved = std::getenv("TMPDIR");
    ::setenv("TMPDIR", temporary.c_str(), 1);
    QMimeData data;
    // Each \'e9 is one byte in hexadecimal, read as é, so \'e9t\'e9 becomes "été". The space after
    // \b only ends the control word, whereas the one after the closing brace is text.
    data.setData("text/rtf", "{\\rtf1\\ansi {\\b Bold} \\'e9t\\'e9}");
    const std::unique_ptr<Text> text = ImportTextFile(data, Qt::MoveAction);
    if (saved != nullptr) {
        ::setenv("TMPDIR", saved, 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->ToString(), u"Bold été");
    // The text keeps the RTF it was read from, unchanged, next to the converted characters.
    EXPECT_EQ(text->Source(), "{\\rtf1\\ansi {\\b Bold} \\'e9t\\'e9}");
    EXPECT_TRUE(fs::is_empty(temporary));

    // Data offered as RTF has to be RTF: without the opening {\rtf it is refused and is not taken
    // as plain words instead.
    QMimeData broken;
    broken.setData("text/rtf", "plain words, no RTF");
    EXPECT_EQ(ImportTextFile(broken, Qt::CopyAction), nullptr);
}

TEST_F(ContentImportTest, PlainFilesAreReadWholeUpToAZeroByte) {
    std::string big(100000, 'a');
    big[99999] = 'z';
    EXPECT_EQ(TextOf(TextFromFile(Write("big.txt", big))).size(), 100000u);
    // The length 10 is 4 + 1 + 5, so the zero and "right" do reach the file and it is the reader
    // that stops after four characters. The upper-case extension is accepted too.
    EXPECT_EQ(TextOf(TextFromFile(Write("zero.TXT", std::string("left\0right", 10)))), u"left");
    // An unknown extension is refused by name alone and without a message, as the check for no
    // boxes below confirms.
    EXPECT_EQ(TextFromFile(Write("other.doc", "words")), nullptr);
    EXPECT_TRUE(application_.boxes.empty());
}

TEST_F(ContentImportTest, APlainFileThatCannotBeOpenedIsReportedNotThrown) {
    // Opening a pipe for reading normally waits until someone writes to it. Nobody does here, so a
    // reader that simply opened the path would hang the test.
    const std::string fifo = (folder_ / "pipe.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A folder whose name ends in .txt passes a check of the extension, and on Linux it can even
    // be opened for reading; only the read itself fails.
    fs::create_directories(folder_ / "folder.txt");
    const std::string unreadable = Write("locked.txt", "secret");
    fs::permissions(unreadable, fs::perms::none);
    // Root reads any file: then only the other three can fail.
    const bool canReadLocked = std::ifstream(unreadable).good();

    const std::string paths[] = {(folder_ / "missing.txt").string(), fifo,
                                 (folder_ / "folder.txt").string(), unreadable};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Cleared for each path, so that the count of one below means one message for this file
        // and not a sum over the loop.
        application_.boxes.clear();
        const std::unique_ptr<Text> text = TextFromPlainFile(path);
        // The call above is still made when the file turns out to be readable, but the result is
        // then a proper text and the expectations of failure do not apply.
        if (path == unreadable && canReadLocked) {
            continue;
        }
        EXPECT_EQ(text, nullptr);
        ASSERT_EQ(application_.boxes.size(), 1u);
        EXPECT_EQ(application_.boxes[0].text, "The file " + path + " could not be imported.");
    }
}

TEST_F(ContentImportTest, RtfFilesShowTheReaderErrorAndKeepTheirSource) {
    // The source is the file's bytes but those past 127.
    const std::string good = Write("letter.Rtf", "{\\rtf1\\ansi Dear reader\\par\n\xe9}");
    const std::unique_ptr<Text> text = TextFromFile(good);
    ASSERT_NE(text, nullptr);
    // Only the eleven characters of "Dear reader" are compared, which leaves open what the
    // paragraph mark and the last byte turn into.
    EXPECT_EQ(text->ToString().substr(0, 11), u"Dear reader");
    EXPECT_EQ(text->Source(), "{\\rtf1\\ansi Dear reader\\par\n}");
    EXPECT_TRUE(application_.boxes.empty());
    ASSERT_FALSE(application_.panes.empty());
    EXPECT_EQ(application_.panes.back().text, "Ready");

    EXPECT_EQ(TextFromFile(Write("bad.rtf", "plain words, no RTF")), nullptr);
    ASSERT_EQ(application_.boxes.size(), 1u);
    // Finding the prefix with rfind at position 0 tests that the message starts with it; the
    // reader's own wording after it is left free.
    EXPECT_EQ(application_.boxes[0].text.rfind("RTF Reader Error: ", 0), 0u);
    EXPECT_EQ(application_.beeps, std::vector<UT_BeepKind>{UT_BeepKind::Warning});
    EXPECT_EQ(TextFromFile((folder_ / "absent.rtf").string()), nullptr);
}

TEST_F(ContentImportTest, ImageDescriptionsAreCheckedBeforeAnImageIsMade) {
    ImageDescription record;
    // Two bytes are no complete bitmap, yet an image is made from the description below. A
    // description is thus accepted without its picture being readable, unlike a dropped file.
    record.path = Write("picture.bmp", "BM");
    const ImageDescription::Bytes good = record.ToBytes();
    // Builds a drop that holds nothing but the given bytes, so no other format can supply an image
    // when the description is refused. The array copies the bytes, and the caller owns the data
    // object, which Qt does not let be copied.
    const auto withDescription = [](std::span<const std::byte> bytes) {
        auto data = std::make_unique<QMimeData>();
        data->setData(Type(ClipboardFormat::ImageDescription),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size())));
        return data;
    };
    const std::unique_ptr<Image> image = ImageFromData(*withDescription(good), Qt::CopyAction);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->EffectiveFileName(), record.path);

    const auto changed = [&](size_t at, std::byte value) {
        ImageDescription::Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Differs from the good record only in having no path, as the good one is a default record
    // with a path set.
    ImageDescription empty;
    ImageDescription notFinite = record;
    notFinite.xScale = std::nanf("");
    const ImageDescription::Bytes emptyPath = empty.ToBytes();
    const ImageDescription::Bytes nanScale = notFinite.ToBytes();
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
    };
    // A vector lets rows of different lengths share one table, and the row that is a byte too long
    // needs to grow.
    const auto all = [](const auto& bytes) {
        return std::vector<std::byte>(bytes.begin(), bytes.end());
    };
    // Each row departs from the good record in one respect, so a row that yields an image points
    // to the check that let it through.
    const Case cases[] = {
        {"one byte short", std::vector<std::byte>(good.begin(), good.end() - 1)},
        {"one byte over",
         [&] {
             auto b = all(good);
             b.push_back(std::byte{0});
             return b;
         }()},
        {"size stamp", all(changed(0, std::byte{0x4B}))},
        {"version", all(changed(4, std::byte{2}))},
        {"no path", all(emptyPath)},
        {"a scale that is no number", all(nanScale)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageFromData(*withDescription(c.bytes), Qt::CopyAction), nullptr);
    }
    // A description that fails its checks is dropped silently, in contrast to a file that cannot
    // be imported, which is reported.
    EXPECT_TRUE(application_.boxes.empty());
}

// A file manager's drop of a person's photographs, in the kinds cameras and browsers write.
TEST_F(ContentImportTest, DroppedPngAndJpegFilesBecomeImages) {
    for (const char* name : {"photo.png", "photo.JPG", "scan.jpeg"}) {
        SCOPED_TRACE(name);
        const std::string file = (folder_ / name).string();
        // The format is passed to Qt explicitly, so the files hold real PNG or JPEG data whatever
        // the case of their extension.
        const char* format = std::string(name).ends_with("png") ? "PNG" : "JPEG";
        ASSERT_TRUE(Picture().save(QString::fromStdString(file), format));
        QMimeData dropped;
        dropped.setData("text/uri-list", UriList({file}));
        EXPECT_TRUE(OffersImage(dropped));
        const std::unique_ptr<Image> image = ImageFromData(dropped, Qt::CopyAction);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->EffectiveFileName(), file);
    }
    EXPECT_TRUE(application_.boxes.empty());
}

TEST_F(ContentImportTest, ImagesComeFromDroppedFilesAndTiffAloneIsRefused) {
    const std::string file = (folder_ / "drop.Bmp").string();
    ASSERT_TRUE(Picture().save(QString::fromStdString(file), "BMP"));
    QMimeData dropped;
    dropped.setData("text/uri-list", UriList({file}));
    const std::unique_ptr<Image> image = ImageFromData(dropped, Qt::MoveAction);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->EffectiveFileName(), file);
    EXPECT_TRUE(application_.boxes.empty());

    // A dropped file that is no picture of its kind, or that has gone, is refused with one
    // message naming it, where the drop would otherwise take nothing and say nothing.
    for (const std::string& refused :
         {Write("garbage.bmp", "BM not a picture"), (folder_ / "gone.bmp").string()}) {
        // The garbage file begins with BM, the signature of a bitmap, so neither its extension nor
        // its first two bytes are enough to have it accepted.
        SCOPED_TRACE(refused);
        application_.boxes.clear();
        QMimeData bad;
        bad.setData("text/uri-list", UriList({refused}));
        EXPECT_EQ(ImageFromData(bad, Qt::CopyAction), nullptr);
        ASSERT_EQ(application_.boxes.size(), 1u);
        EXPECT_EQ(application_.boxes[0].text, "The file " + refused + " could not be imported.");
    }
    application_.boxes.clear();

    QMimeData tiff;
    tiff.setData(Type(ClipboardFormat::Tiff), "II*\0");
    // Offering and importing differ here on purpose of the check: the TIFF data counts as an image
    // on offer, and only the import turns it down, with one message.
    EXPECT_TRUE(OffersImage(tiff));
    EXPECT_EQ(ImageFromData(tiff, Qt::CopyAction), nullptr);
    ASSERT_EQ(application_.boxes.size(), 1u);
    EXPECT_EQ(application_.boxes[0].text, "Cannot support a dropped Tiff image");
}

TEST_F(ContentImportTest, FileQuestionsOfferTheirKindsFilters) {
    // These are the answers the fake dialog gives, one per question in this order; the empty one
    // stands for a cancelled dialog and comes back as no file name.
    application_.files = {std::string("/pictures/a.rdd"), std::nullopt,
                          std::string("/scans/page.tif")};
    EXPECT_EQ(AskImageFileName(), "/pictures/a.rdd");
    EXPECT_EQ(AskTextFileName(), std::nullopt);
    EXPECT_EQ(AskScanFileName(), "/scans/page.tif");
    ASSERT_EQ(application_.fileRequests.size(), 3u);
    // Every kind the frames take, and no other: FlashPix pictures draw nothing.
    const auto& image = application_.fileRequests[0];
    EXPECT_EQ(image.choice, UT_FileChoice::Open);
    EXPECT_EQ(image.extension, "rdd");
    EXPECT_EQ(image.filters,
              (std::vector<std::string>{
                  "Image Files (*.tif *.rdd *.pcd *.bmp *.wmf *.png *.jpg *.jpeg)",
                  "Tagged Image File Format (*.tif)", "Rendara Drawing (*.rdd)", "Photo CD (*.pcd)",
                  "Windows Bitmap (*.bmp)", "Windows Metafile (*.wmf)", "PNG Image (*.png)",
                  "JPEG Image (*.jpg *.jpeg)"}));
    const auto& text = application_.fileRequests[1];
    EXPECT_EQ(text.extension, "rtf");
    EXPECT_EQ(text.filters,
              (std::vector<std::string>{"All Text Files (*.txt *.rtf)", "Text Files (*.txt)",
                                        "Rich Text Format (*.rtf)"}));
    const auto& scan = application_.fileRequests[2];
    // The scan question asks for a name to save under, not for a file to open as the image
    // question does.
    EXPECT_EQ(scan.choice, UT_FileChoice::Save);
    EXPECT_EQ(scan.extension, "tif");
    EXPECT_EQ(scan.filters, (std::vector<std::string>{"Tagged Image File Format (*.tif)"}));
}

// A picture taken from a folder below no search root makes that folder a root, so a book that
// keeps the picture finds it again when opened later; a picture a root already holds adds none,
// and neither does a second picture from the same folder.
TEST_F(ContentImportTest, APictureFromBelowNoRootMakesItsFolderOne) {
    // The two folders lie side by side, so a root at one does not cover the other.
    const std::string held = (folder_ / "held").string();
    const std::string outside = (folder_ / "outside").string();
    fs::create_directories(held);
    fs::create_directories(outside);
    UT_StringList roots;
    ASSERT_TRUE(roots.Append(held).IsOk());
    SetSearchRoots(roots);
    // Saves the picture and hands back its path, so all three files exist once the table below is
    // built and before the first import. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    const auto picture = [](const std::string& path) {
        EXPECT_TRUE(Picture().save(QString::fromStdString(path), "BMP"));
        return path;
    };
    // The counts add up over the rows, so their order matters: one root at the start, still one
    // after a picture below it, two after the first picture from outside, and still two after the
    // second, whose folder is a root by then.
    const struct {
        std::string path;
        size_t roots;
    } cases[] = {
        {picture(held + "/below.bmp"), 1},
        {picture(outside + "/first.bmp"), 2},
        {picture(outside + "/second.bmp"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_NE(ImageFromFile(c.path), nullptr);
        EXPECT_EQ(SearchRoots().Count(), c.roots);
    }
    EXPECT_TRUE(SearchRoots().Contains(outside));
    // What a reopened book does with the stored name: found below the new root.
    FileName found;
    EXPECT_TRUE(ResolveUnderSearchRoots(FileName(outside + "/first.bmp"), found).IsOk());
    EXPECT_EQ(found.FullPath(), outside + "/first.bmp");
}

} // namespace
