#include "BookDocFixture.h"

#include "ui/document/UI_CntrItem.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/ImageFrameItem.h"
#include "Collections/MemoryStreamBuf.h"
#include "CompoundFile/CompoundFile.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/EmbeddedObjectList.h"
#include "Graphic/Image.h"
#include "Utility/UT_Utf8.h"
#include "WindowsUtility/WU_Dib.h"

#include <fstream>
#include <iterator>

namespace doctest {
namespace {

// What another program keeps in an object's storage: streams in the small-stream area and past
// it, and a storage inside.
EmbeddedStorage ForeignStorage() {
    EmbeddedStorage storage;
    storage.streams.push_back({u"\x0001Ole", std::vector<uint8_t>(20, 0x01)});
    std::vector<uint8_t> contents(9000);
    for (size_t i = 0; i < contents.size(); ++i) {
        contents[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    storage.streams.push_back({u"CONTENTS", contents});
    EmbeddedStorage inner;
    inner.streams.push_back({u"Data", std::vector<uint8_t>{1, 2, 3}});
    storage.storages.push_back({u"Inner", inner});
    return storage;
}

class EmbeddedItemTest : public BookDocFixture {
protected:
    // A saved book to which an embedded object (and its record, of the given form) is added
    // with the compound-file library, as another program's container would leave it.
    std::string BookWithObject(std::string_view name) {
        const std::string path = PathOf(name);
        frame.savePaths.push_back(path);
        EXPECT_TRUE(doc->DoSave(path));
        EXPECT_TRUE(doc->OnNewDocument());
        std::shared_ptr<CfStorage> root;
        EXPECT_EQ(CompoundFile::Open(path, CfReadWrite, root), CfResult::Ok);
        EmbeddedObjectList list;
        auto* object = new EmbeddedObject(ForeignStorage(), UT_IntRect{1, 2, 3, 4});
        object->SetOwned(true);
        object->SetFileNameAndId(EmbeddedObject::RegistryName(), 4711);
        list.Add(*object);
        EXPECT_TRUE(list.Save(*root).IsOk());
        EXPECT_EQ(root->Commit(), CfResult::Ok);
        return path;
    }

    // The object's storage in a book file, read with the compound-file library.
    static EmbeddedStorage StoredObject(const std::string& path, std::u16string_view storage) {
        std::shared_ptr<CfStorage> root;
        std::shared_ptr<CfStorage> child;
        EmbeddedStorage read;
        EXPECT_EQ(CompoundFile::Open(path, CfRead, root), CfResult::Ok);
        EXPECT_EQ(root->OpenStorage(storage, CfRead, child), CfResult::Ok);
        EXPECT_TRUE(child != nullptr && ReadEmbeddedStorage(*child, read));
        return read;
    }

    UI_CntrItem* OnlyItem() {
        EmbeddedObjectList& list = doc->GetEmbeddedObjects();
        EXPECT_EQ(list.Count(), 1u);
        return list.Count() == 1 ? dynamic_cast<UI_CntrItem*>(&list.At(0)) : nullptr;
    }
};

TEST_F(EmbeddedItemTest, BookKeepsItsObjectThroughLoadAndSave) {
    const std::string path = BookWithObject("embedded.qmk");
    ASSERT_TRUE(doc->OnOpenDocument(path));
    UI_CntrItem* item = OnlyItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetDocument(), doc.get());
    EXPECT_EQ(item->GetId(), 4711);
    EXPECT_EQ(item->GetItemRect(), (UT_IntRect{1, 2, 3, 4}));

    // Saved under another name: the object's storage byte for byte, under the same id.
    const std::string copy = PathOf("copy.qmk");
    frame.savePaths.push_back(copy);
    ASSERT_TRUE(doc->DoSave(copy));
    EXPECT_EQ(StoredObject(copy, u"Embedding 1"), ForeignStorage());
    EXPECT_EQ(StoredObject(copy, u"Embedding 1"), StoredObject(path, u"Embedding 1"));
    // And again into the same file.
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(StoredObject(copy, u"Embedding 1"), ForeignStorage());
    ASSERT_TRUE(doc->OnOpenDocument(copy));
    item = OnlyItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetId(), 4711);

    // Its picture: a 24-bit bitmap of the asked size.
    const std::string picture = PathOf("picture.bmp");
    item->UpdateItem();
    EXPECT_EQ(view.hints.back(), ui_hint::kOleItemChanged);
    EXPECT_EQ(view.objects.back(), item);
    ASSERT_TRUE(item->RenderToFile(picture, 123, 45, 150.0F, 150.0F));
    WU_Dib written;
    ASSERT_TRUE(written.Load(picture));
    EXPECT_EQ(written.GetBitsPerPixel(), 24);
    EXPECT_EQ(written.GetWidth(), 123);
    EXPECT_EQ(written.GetHeight(), 45);
    EXPECT_TRUE(app.boxes.empty());
}

// The object an image of the book shows: the picture of the story "Pictures" of the first
// section, whose one page has an image frame.
const void* ShownObject(BookWorkspace& book) {
    ArticleFlowDirectory::Section* section = book.GetSection(0);
    if (section == nullptr || section->GetArticleCount() == 0) {
        return nullptr;
    }
    const ArticleFlowEntry* story = section->GetArticle(0)->GetFlow(0);
    return story != nullptr && story->GetImage() != nullptr ? story->GetImage()->EmbeddedItem()
                                                            : nullptr;
}

TEST_F(EmbeddedItemTest, BooksImageFindsItsObjectAfterItWasRenumbered) {
    auto* pageFrame = new PageFrame;
    (void)pageFrame->AddFlow(std::make_unique<PageFlowEntry>("story"));
    (void)pageFrame->AddFrameToFlowByName(*new ImageFrameItem, "story", -1);
    auto* set = new PageFrameSet;
    set->AddFrame(*pageFrame, -1);
    auto* section = new PageBundle("Cover");
    SetRef& page = section->AddFrameSet(*set, -1);
    ASSERT_TRUE(
        Book().InsertBundle(*section, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
    auto flow = std::make_unique<ArticleFlowEntry>("story");
    ASSERT_TRUE(flow->AddFlowPair(page, "story", -1).IsOk());
    ArticleFlowEntry& story = *flow;
    auto article = std::make_unique<ArticleEntry>("Pictures");
    ASSERT_TRUE(article->AddFlow(std::move(flow)).IsOk());
    ASSERT_TRUE(section->AddArticle(std::move(article)).IsOk());

    auto* object = new UI_CntrItem(doc.get(), ForeignStorage(), UT_IntRect{0, 0, 50, 50});
    object->SetOwned(true);
    doc->GetEmbeddedObjects().Add(*object);
    ASSERT_TRUE(story.SetImage(std::make_unique<Image>(object)).IsOk());
    const std::string path = PathOf("pictures.qmk");
    frame.savePaths.push_back(path);
    ASSERT_TRUE(doc->DoSave(path));
    const int32_t storedId = object->GetId();
    ASSERT_GT(storedId, 0);

    // The object outlives its book (held as a copy on the clipboard would be): opening the book
    // again gives its record a fresh id, and the image still shows the book's own object.
    PersistentRef<ImageSource> held(object);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    const void* shown = ShownObject(Book());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, held.Get());
    auto* reread = static_cast<EmbeddedObject*>(const_cast<void*>(shown));
    EXPECT_NE(reread->GetId(), storedId);
    EXPECT_EQ(reread->Storage(), ForeignStorage());
    EXPECT_EQ(held->GetId(), storedId);

    // Saved under its new id, the book and its object agree when read once more.
    const int32_t newId = reread->GetId();
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoFileSave());
    held = PersistentRef<ImageSource>();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    shown = ShownObject(Book());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(static_cast<const EmbeddedObject*>(shown)->GetId(), newId);
    EXPECT_TRUE(doc->GetEmbeddedObjects().Holds(*static_cast<const EmbeddedObject*>(shown)));
}

TEST_F(EmbeddedItemTest, ObjectHeldElsewhereMovesToTheNextBookAndItsIdIsNotReused) {
    const std::string path = BookWithObject("embedded.qmk");
    ASSERT_TRUE(doc->OnOpenDocument(path));
    // Something outside the book (a copy on the clipboard) still holds the object.
    PersistentRef<ImageSource> held(OnlyItem());
    ASSERT_TRUE(held);

    // The same book again: its object is a new one under a fresh id; the held one joins the
    // document in use.
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EmbeddedObjectList& list = doc->GetEmbeddedObjects();
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_TRUE(list.Holds(static_cast<EmbeddedObject&>(*held)));
    EXPECT_EQ(held->GetId(), 4711);
    for (size_t i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(dynamic_cast<UI_CntrItem&>(list.At(i)).GetDocument(), doc.get());
        if (&list.At(i) != held.Get()) {
            EXPECT_NE(list.At(i).GetId(), 4711);
        }
    }
    held = PersistentRef<ImageSource>();
    doc->OnCloseDocument();
    EXPECT_EQ(doc->GetEmbeddedObjects().Count(), 0u);
}

TEST_F(EmbeddedItemTest, ObjectListsThatCannotBeReadAsTheyAre) {
    // The object's storage gone: the list is damaged and the book does not open.
    std::string path = BookWithObject("damaged.qmk");
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, CfReadWrite, root), CfResult::Ok);
        ASSERT_EQ(root->DestroyElement(u"Embedding 1"), CfResult::Ok);
        ASSERT_EQ(root->Commit(), CfResult::Ok);
    }
    EXPECT_FALSE(doc->OnOpenDocument(path));
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Error);
    EXPECT_EQ(doc->GetEmbeddedObjects().Count(), 0u);

    // A record of the older form, without id: the book opens, says so, and the next save
    // drops the object.
    app.boxes.clear();
    path = BookWithObject("older.qmk");
    {
        std::shared_ptr<CfStorage> root;
        std::shared_ptr<CfStream> stream;
        ASSERT_EQ(CompoundFile::Open(path, CfReadWrite, root), CfResult::Ok);
        ASSERT_EQ(
            root->CreateStream(EmbeddedObjectList::kStreamName, CfReadWrite | CfCreate, stream),
            CfResult::Ok);
        coll::MemoryBinaryStream record;
        record.Put(uint32_t{1}).Put(uint32_t{0}).PutString("Embedding 1");
        record.Put(int32_t{0}).Put(int32_t{0}).Put(int32_t{9}).Put(int32_t{9});
        const std::string& bytes = record.Data();
        size_t written = 0;
        ASSERT_EQ(
            stream->Write(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                          written),
            CfResult::Ok);
        stream.reset();
        ASSERT_EQ(root->Commit(), CfResult::Ok);
    }
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_NE(app.boxes[0].text.find("old form"), std::string::npos) << app.boxes[0].text;
    ASSERT_EQ(doc->GetEmbeddedObjects().Count(), 1u);
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(doc->GetEmbeddedObjects().Count(), 0u);
    std::shared_ptr<CfStorage> root;
    std::shared_ptr<CfStorage> gone;
    ASSERT_EQ(CompoundFile::Open(path, CfRead, root), CfResult::Ok);
    EXPECT_EQ(root->OpenStorage(u"Embedding 1", CfRead, gone), CfResult::FileNotFound);
}

} // namespace
} // namespace doctest
