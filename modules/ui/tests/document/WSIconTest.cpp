// Workspace icons: what each kind takes from drops and files, how it names itself, that a
// drag leaves the content with the icon, and that in-process objects are taken only during the
// program's own drags.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_WSIcon.h"

#include "FakeViewDocument.h"

#include "Book/Frames/GroupItem.h"
#include "Book/Items/ShapeItem.h"
#include "BookInterface/BookFactories.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/Image.h"
#include "Graphic/ImageHandlers.h"
#include "Shape/Shape.h"
#include "Style/DefaultStyle.h"
#include "Style/StyleRegistration.h"
#include "Text/Text.h"
#include "UtilityTesting/FakeApplication.h"
#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The fixture registers what the icons need, gives each test a folder for its files and keeps the
// drag runner that was in place. A drag is played by swapping that runner, so no mouse or window
// is needed.
class WSIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
        RegisterImageHandlerKinds();
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        application_.LoadBuiltInStrings();
        // Tests may replace the runner for the whole process. It is saved here because TearDown
        // has to put it back before the targets it refers to can be forgotten by later drags.
        savedRunner_ = UI_DataSource::Runner();
        // The process id in the name keeps test programs running at the same time out of each
        // other's files.
        folder_ = fs::path(::testing::TempDir()) / ("ws-icon-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        UI_DataSource::Runner() = savedRunner_;
        fs::remove_all(folder_);
        // The registered kinds are dropped so that the next test's SetUp registers them from a
        // clean start.
        ObjectRegistry::ResetAllForTest();
        ReleaseDefaultStyle();
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the file can be read as
        // soon as the path is returned.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return (folder_ / name).string();
    }
    // Every drag the icons start is dropped onto `target` at once, with `effect`.
    void DropDragsOnto(UI_DropAcceptor& target, Qt::DropAction effect, bool* accepted) {
        // The runner keeps a reference to the target and the caller's pointer, so both have to
        // live until the last drag is over. The effect is returned only if the target took the
        // data.
        UI_DataSource::Runner() = [&target, effect, accepted](std::unique_ptr<UI_DataSource> data,
                                                              QObject*) {
            *accepted = target.Accept(*data, effect, {});
            return *accepted ? effect : Qt::IgnoreAction;
        };
    }

    FakeApplication application_;
    FakeViewDocument document_;
    UI_DataSource::DragRunner savedRunner_;
    fs::path folder_;
};

TEST_F(WSIconTest, TextIconsNameThemselvesFromTheirTextOrFile) {
    UI_WSTextIcon icon;
    EXPECT_EQ(icon.Label(), "Text");
    QMimeData html;
    html.setData("text/html", "<p>no</p>");
    // A refused drop must leave the icon as it was, so the label is checked again afterwards.
    EXPECT_FALSE(icon.CanAccept(html));
    EXPECT_FALSE(icon.Accept(html, Qt::CopyAction, {}));
    EXPECT_EQ(icon.Label(), "Text");

    QMimeData plain;
    plain.setText("Dear reader,\nhello");
    ASSERT_TRUE(icon.Accept(plain, Qt::CopyAction, {}));
    // Text that did not come from a file is quoted as the label, with the line break shown as a
    // dot.
    EXPECT_EQ(icon.Label(), "'Dear reader,.hello'");

    // The file's name replaces the quoted text as the label, and the extension is matched in any
    // case. The refused "notes.doc" below changes neither the text nor the label.
    ASSERT_TRUE(icon.ImportFile(Write("notes.TXT", "From a file"), {}));
    EXPECT_EQ(icon.Label(), "notes.TXT");
    EXPECT_EQ(icon.GetText()->ToString(), u"From a file");
    EXPECT_FALSE(icon.ImportFile(Write("notes.doc", "no"), {}));
    EXPECT_EQ(icon.GetText()->ToString(), u"From a file");

    const std::unique_ptr<UI_WSIcon> copy = icon.Clone();
    auto* textCopy = dynamic_cast<UI_WSTextIcon*>(copy.get());
    ASSERT_NE(textCopy, nullptr);
    EXPECT_EQ(textCopy->Label(), "notes.TXT");
    // The copy has the same words and label but a text object of its own, so the two icons can be
    // changed separately.
    EXPECT_NE(textCopy->GetText(), icon.GetText());
    EXPECT_EQ(textCopy->GetText()->ToString(), u"From a file");
}

TEST_F(WSIconTest, ImageIconsTakeSupportedFilesOnly) {
    UI_WSImageIcon icon;
    EXPECT_EQ(icon.Label(), "Image");
    EXPECT_FALSE(icon.CanImportFile("/a/b.tiff"));
    // Both files hold the same three bytes, so the name alone decides: "tiff" is refused, while
    // "Tif" is taken.
    EXPECT_FALSE(icon.ImportFile(Write("scan.tiff", "II*"), {}));
    EXPECT_EQ(icon.GetImage(), nullptr);

    const std::string path = Write("scan.Tif", "II*");
    ASSERT_TRUE(icon.ImportFile(path, {}));
    EXPECT_EQ(icon.Label(), "scan.Tif");
    EXPECT_EQ(icon.GetImage()->EffectiveFileName(), path);
    // Made from an image, an icon is named by the image's whole path.
    EXPECT_EQ(UI_WSImageIcon(*icon.GetImage()).Label(), path);
}

TEST_F(WSIconTest, ADraggedTextIsCopiedAndStaysWithItsIcon) {
    UI_WSTextIcon source(std::make_unique<Text>(u"Moved words"));
    UI_WSTextIcon target;
    bool accepted = false;
    // The effect is a move on purpose. The icon reports the move, yet it keeps its own words and
    // the target receives a copy.
    DropDragsOnto(target, Qt::MoveAction, &accepted);
    EXPECT_EQ(source.StartDrag(nullptr), Qt::MoveAction);
    ASSERT_TRUE(accepted);
    ASSERT_NE(target.GetText(), nullptr);
    EXPECT_NE(target.GetText(), source.GetText());
    EXPECT_EQ(target.GetText()->ToString(), u"Moved words");
    EXPECT_EQ(source.GetText()->ToString(), u"Moved words");
    EXPECT_EQ(target.Label(), "'Moved words'");
}

TEST_F(WSIconTest, PageItemsAreTakenOnlyDuringTheProgramsOwnDrag) {
    ShapeItem item(std::make_unique<RectangleShape>(0.0, 0.0, 4000.0, 3000.0));
    std::unique_ptr<UI_PageItemBox> box = UI_BoxMaker(document_).MakeBox(item);
    ASSERT_NE(box, nullptr);
    std::string title;
    box->GetTitle(title);

    // The same payload on the clipboard, after the drag, takes nothing.
    UI_DataSource pasted(box.get(), false);
    UI_WSPageItemIcon outside;
    EXPECT_TRUE(outside.CanAccept(pasted));
    EXPECT_FALSE(outside.Accept(pasted, Qt::CopyAction, {}));
    EXPECT_EQ(outside.GetBox(), nullptr);
    EXPECT_EQ(outside.Label(), "Page Item");

    // The icon receives a duplicate, so the original box stays with the test.
    UI_WSPageItemIcon source(box->Duplicate());
    UI_WSPageItemIcon target;
    bool accepted = false;
    DropDragsOnto(target, Qt::CopyAction, &accepted);
    EXPECT_EQ(source.StartDrag(nullptr), Qt::CopyAction);
    ASSERT_TRUE(accepted);
    ASSERT_NE(target.GetBox(), nullptr);
    // Source and target must not share one item after the drop, or a change through either icon
    // would show in both.
    EXPECT_NE(&target.GetBox()->Item(), &source.GetBox()->Item());
    EXPECT_EQ(target.Label(), title.empty() ? "Page Item" : title);
    EXPECT_NE(source.GetBox(), nullptr);
}

TEST_F(WSIconTest, EachKindRegistersTheFormatsItTakes) {
    struct Case {
        const char* kind;
        std::unique_ptr<UI_WSIcon> icon;
        std::vector<uint32_t> names;
    };
    Case cases[] = {
        {"image", std::make_unique<UI_WSImageIcon>(), {15021, 15022, 15023}},
        {"text", std::make_unique<UI_WSTextIcon>(), {15020}},
        {"page item", std::make_unique<UI_WSPageItemIcon>(), {15024}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The list starts with a foreign entry to show that RegisterIds appends. This is why the
        // icon's own formats are read from index 1 on.
        std::vector<WU_PasteFormat> list{WU_PasteFormat(99, 1, 1, 0, 0)};
        c.icon->RegisterIds(list);
        ASSERT_EQ(list.size(), c.names.size() + 1);
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(list[i + 1].GetNameId(), c.names[i]);
            // A format number of 0 would mean that the name was not registered, which SetUp has to
            // do first.
            EXPECT_NE(list[i + 1].GetFormat(), 0u);
        }
        EXPECT_FALSE(c.icon->ImportWithDialog({}));
    }
}

} // namespace
