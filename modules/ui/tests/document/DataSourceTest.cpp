// The program's clipboard and drag data: what each payload offers, rendering on demand, and
// private formats that name objects by token only inside this process.

#include "ui/document/UI_DataSource.h"

#include "FileStorage/FileName.h"
#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Graphic/ImageHandlers.h"
#include "Text/Text.h"
#include "Utility/UT_SystemQueries.h"
#include "WindowsUtility/WU_ClipboardPayload.h"
#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each test wraps a Text or Image in a UI_DataSource and reads it back as a drop target would: by
// MIME name through Type, or, for the private formats, by numeric id through GetClipboardObject.
// Both helpers look into the format table that SetUp registers. The tests pass true with an object
// made by new, which the data source then disposes of, and false with one on the stack, which must
// outlive it. The locale, the clipboard and the drag runner are shared by the whole process, so
// whatever changes them has to put them in order again.
class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterImageHandlerKinds();
        // A fatal failure here keeps the test body from running, so no test works with
        // unregistered formats.
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
    }
    void TearDown() override {
        ::unsetenv("LC_ALL");
        // The reset follows the change of the environment, so an answer found for the Japanese
        // case does not reach the next test.
        ResetJapaneseLocaleForTesting();
    }

    static QString Type(ClipboardFormat format) {
        return WU_ClipboardMimeType(ClipboardFormats()[format]);
    }
    static uint32_t Id(ClipboardFormat format) { return ClipboardFormats()[format]; }
};

TEST_F(DataSourceTest, TextOffersPlainRichAndPrivateUnlessTheLocaleIsJapanese) {
    const QStringList all{"text/plain", Type(ClipboardFormat::RichText),
                          Type(ClipboardFormat::PrivateText)};
    struct Case {
        const char* locale;
        QStringList offered;
    };
    for (const Case& c :
         {Case{"de_DE.UTF-8", all},
          Case{"ja_JP.UTF-8", {"text/plain", Type(ClipboardFormat::PrivateText)}}}) {
        SCOPED_TRACE(c.locale);
        ::setenv("LC_ALL", c.locale, 1);
        // Needed in each round after setenv and before the data is made; otherwise the second case
        // could still be judged by the first one's locale.
        ResetJapaneseLocaleForTesting();
        UI_DataSource data(new Text(u"Grüße"), true);
        // The lists are compared in order: plain text comes first and the private format last.
        EXPECT_EQ(data.formats(), c.offered);
        EXPECT_EQ(data.text(), QString::fromUtf8("Grüße"));
        EXPECT_EQ(data.hasFormat(Type(ClipboardFormat::RichText)),
                  c.offered.contains(Type(ClipboardFormat::RichText)));
    }
}

TEST_F(DataSourceTest, RendersTextOnlyWhenAskedAndAnEmptyTextAsAnEmptyString) {
    Text empty;
    UI_DataSource none(&empty, false);
    // An empty text is still offered; only what it renders to is empty.
    EXPECT_TRUE(none.hasText());
    EXPECT_TRUE(none.text().isEmpty());

    Text text(u"One line\nand a second");
    UI_DataSource data(&text, false);
    const QByteArray rtf = data.data(Type(ClipboardFormat::RichText));
    EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.left(40).toStdString();
    EXPECT_TRUE(rtf.contains("and a second"));
    // The text changed after the data was made: rendering reads it at the time of asking.
    text.Append(u"!");
    EXPECT_EQ(data.text(), QStringLiteral("One line\nand a second!"));
}

TEST_F(DataSourceTest, PrivateFormatsCarryATokenAndNeverTheAddress) {
    auto* text = new Text(u"private");
    auto data = std::make_unique<UI_DataSource>(text, true);
    const QByteArray handle = data->data(Type(ClipboardFormat::PrivateText));
    // Fatal, because byte 12 of the handle is changed further down and must exist.
    ASSERT_EQ(handle.size(), static_cast<qsizetype>(WU_DragPayload::kSize));
    const auto address = reinterpret_cast<uintptr_t>(text);
    // Looks at four bytes from every offset, aligned or not, so n bytes give n - 3 words. A whole
    // 64-bit pointer stored anywhere would show its low half in one of them.
    for (qsizetype at = 0; at + 4 <= handle.size(); ++at) {
        uint32_t word = 0;
        std::memcpy(&word, handle.constData() + at, 4);
        EXPECT_NE(word, static_cast<uint32_t>(address)) << "at " << at;
    }
    EXPECT_EQ(GetClipboardObject(*data, Id(ClipboardFormat::PrivateText)), text);

    // The same bytes under another private format, a forged token, and a token whose data
    // object is gone all read as nothing.
    QMimeData otherFormat;
    otherFormat.setData(Type(ClipboardFormat::PrivateImage), handle);
    EXPECT_EQ(GetClipboardObject(otherFormat, Id(ClipboardFormat::PrivateImage)), nullptr);
    QByteArray forged = handle;
    // Flipping one bit guarantees a different byte whatever the token holds: 0x00 becomes 0x40,
    // and 0x40 becomes 0x00.
    forged[12] = static_cast<char>(forged[12] ^ 0x40);
    QMimeData forgedData;
    forgedData.setData(Type(ClipboardFormat::PrivateText), forged);
    EXPECT_EQ(GetClipboardObject(forgedData, Id(ClipboardFormat::PrivateText)), nullptr);

    QMimeData kept;
    // A plain QMimeData with the same bytes resolves too, so the lookup depends on the token and
    // on the life of the data source, not on which object carries the bytes.
    kept.setData(Type(ClipboardFormat::PrivateText), handle);
    EXPECT_EQ(GetClipboardObject(kept, Id(ClipboardFormat::PrivateText)), text);
    data.reset();
    EXPECT_EQ(GetClipboardObject(kept, Id(ClipboardFormat::PrivateText)), nullptr);
}

TEST_F(DataSourceTest, ImageOffersItsWholePathAndFileButNoPathItDoesNotHave) {
    // A path longer than the 260 characters a fixed block would keep.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / std::string(150, 'a') / std::string(150, 'b');
    // The two folder names alone make 300 characters, while each stays below the 255 bytes that
    // common file systems allow for one name.
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "picture.tif").string();
    // Three characters are no complete TIFF, so the formats checked below are had without a
    // picture that can be decoded.
    std::ofstream(path) << "II*";
    Image image{FileName(path)};
    UI_DataSource data(&image, false);
    EXPECT_TRUE(data.hasFormat(Type(ClipboardFormat::PrivateImage)));
    EXPECT_EQ(data.data(Type(ClipboardFormat::ImagePath)).toStdString(), path);
    // Fatal, since front() on an empty list is undefined.
    ASSERT_EQ(data.urls().size(), 1);
    EXPECT_EQ(data.urls().front().toLocalFile().toStdString(), path);

    const QByteArray bytes = data.data(Type(ClipboardFormat::ImageDescription));
    ImageDescription record;
    // The span only refers to the bytes, which is why the rendered array is kept in a variable of
    // its own.
    ASSERT_TRUE(record.FromBytes(std::as_bytes(std::span(bytes.constData(), bytes.size()))).IsOk());
    EXPECT_EQ(record.path, path);

    Image nameless;
    UI_DataSource noPath(&nameless, false);
    EXPECT_FALSE(noPath.hasFormat(Type(ClipboardFormat::ImagePath)));
    EXPECT_FALSE(noPath.hasUrls());
    EXPECT_TRUE(noPath.hasFormat(Type(ClipboardFormat::ImageDescription)));
}

TEST_F(DataSourceTest, TheClipboardHoldsTheDataUntilOtherDataReplacesIt) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    UI_DataSource::SetClipboard(
        std::make_unique<UI_DataSource>(new Text(u"on the clipboard"), true));
    const QMimeData* held = clipboard->mimeData();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->text(), QStringLiteral("on the clipboard"));
    // The clipboard owns what held points to and drops it when replaced, so the token is copied
    // out while it is still valid.
    QMimeData copy;
    copy.setData(Type(ClipboardFormat::PrivateText),
                 held->data(Type(ClipboardFormat::PrivateText)));
    const auto* text =
        static_cast<const Text*>(GetClipboardObject(copy, Id(ClipboardFormat::PrivateText)));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->ToString(), u"on the clipboard");

    // Replaced, the data and its text go, and its token with them.
    clipboard->setText(QStringLiteral("other"));
    EXPECT_EQ(GetClipboardObject(copy, Id(ClipboardFormat::PrivateText)), nullptr);
    clipboard->clear();
}

TEST_F(DataSourceTest, TheDraggingFlagStandsExactlyWhileTheDragRuns) {
    const UI_DataSource::DragRunner saved = UI_DataSource::Runner();
    bool draggingInside = false;
    void* foundInside = nullptr;
    // Stands in for the real drag, so no mouse or event loop is needed, and looks at the flag and
    // the token from inside the drag, the one time both can be seen in use.
    UI_DataSource::Runner() = [&](std::unique_ptr<UI_DataSource> data, QObject*) {
        draggingInside = UI_DataSource::IsDragging();
        foundInside = GetClipboardObject(*data, Id(ClipboardFormat::PrivateText));
        return Qt::MoveAction;
    };
    Text text(u"dragged");
    EXPECT_FALSE(UI_DataSource::IsDragging());
    EXPECT_EQ(UI_DataSource::StartDrag(std::make_unique<UI_DataSource>(&text, false), nullptr),
              Qt::MoveAction);
    EXPECT_TRUE(draggingInside);
    EXPECT_EQ(foundInside, &text);
    EXPECT_FALSE(UI_DataSource::IsDragging());

    // The return type is spelled out because a body that only throws would be deduced as void and
    // not fit the runner.
    UI_DataSource::Runner() = [](std::unique_ptr<UI_DataSource>, QObject*) -> Qt::DropAction {
        throw std::runtime_error("drag failed");
    };
    EXPECT_THROW(UI_DataSource::StartDrag(std::make_unique<UI_DataSource>(&text, false), nullptr),
                 std::runtime_error);
    // The flag must also fall when the runner leaves by an exception, or the program would believe
    // in a drag that is over.
    EXPECT_FALSE(UI_DataSource::IsDragging());
    // No check in this test is fatal, so a failed one still gets here and later tests find the
    // saved runner.
    UI_DataSource::Runner() = saved;
}

} // namespace
