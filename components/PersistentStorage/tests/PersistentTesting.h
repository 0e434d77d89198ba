#pragma once

// Small stored classes that stand in for the book model in the tests (and the fuzz target): a
// polymorphic item with a reference to another item, a composite frame, and a book composite
// with a stream-stored name list and an id table of frames.

#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/PersistentStorage.h"
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_StreamHelpers.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pst {

inline int& DestroyedItems() {
    static int count = 0;
    return count;
}

// Every item alive, and whether new items are owned by their references (the fuzz target sets
// it, so that what a hostile stream makes is freed with the references to it).
inline std::set<const void*>& LiveItems() {
    static std::set<const void*> live;
    return live;
}
inline bool& ItemsOwnedByReferences() {
    static bool owned = false;
    return owned;
}

// Version 1.0 stored the label and the next item; 1.1 added the value.
class TestItem : public Registration<TestItem>, public SharedCount, public PersistentObject {
public:
    TestItem() { Born(); }
    explicit TestItem(std::string text, int32_t number = 0)
        : label(std::move(text)), value(number) {
        Born();
    }
    TestItem(const TestItem& source, UT_ReferenceResolver& resolver)
        : PersistentObject(source), label(source.label), value(source.value) {
        Born();
        next.ResolveCopyOf(source.next, resolver);
        RecordCopyOf(source, resolver);
    }
    ~TestItem() override {
        ++DestroyedItems();
        LiveItems().erase(this);
    }

    std::string_view TypeName() const override { return "TestItem"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 1;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override {
        ReadString(in, label);
        UT_TypedError status = next.ReadVersioned(in);
        if (status.IsOk() && VersionAtLeast(1, 1)) {
            in.Get(value);
        }
        return status;
    }
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override {
        WriteString(out, label);
        UT_TypedError status = next.WriteVersioned(out, inPlace);
        out.Put(value);
        return status;
    }

    virtual int32_t Kind() const { return 1; }
    virtual std::unique_ptr<TestItem> Copy(UT_ReferenceResolver& resolver) const {
        return std::make_unique<TestItem>(*this, resolver);
    }

    std::string label;
    int32_t value = 0;
    PersistentRef<TestItem> next;

private:
    void Born() {
        LiveItems().insert(this);
        SetOwned(ItemsOwnedByReferences());
    }
};

// Frees every owned item that is alive, also those kept alive only by a cycle of references.
inline void ReleaseOwnedItems() {
    std::set<const void*> pending = LiveItems();
    while (!pending.empty()) {
        auto* item = const_cast<TestItem*>(static_cast<const TestItem*>(*pending.begin()));
        pending.erase(pending.begin());
        if (LiveItems().count(item) == 0 || !item->IsOwned()) {
            continue;
        }
        PersistentRef<TestItem> keep(item);
        item->next.AssignPointer(nullptr);
    }
}

// The second kind: an item with a note after the item's own fields.
class TestNote : public TestItem {
public:
    TestNote() = default;
    TestNote(const TestNote& source, UT_ReferenceResolver& resolver)
        : TestItem(source, resolver), note(source.note) {}

    UT_TypedError Read(coll::BinaryInStream& in) override {
        UT_TypedError status = TestItem::Read(in);
        ReadString(in, note);
        return status;
    }
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override {
        UT_TypedError status = TestItem::Write(out, inPlace);
        WriteString(out, note);
        return status;
    }
    int32_t Kind() const override { return 2; }
    std::unique_ptr<TestItem> Copy(UT_ReferenceResolver& resolver) const override {
        return std::make_unique<TestNote>(*this, resolver);
    }

    std::string note;
};

// Kinds 1 and 2 of the item factory (kind 0 stays empty).
inline void RegisterTestItemKinds() {
    auto& factory = UT_FactoryTable<TestItem>::Shared();
    (void)factory.SetCreator(
        1, [](int32_t) -> std::unique_ptr<TestItem> { return std::make_unique<TestItem>(); });
    (void)factory.SetCreator(
        2, [](int32_t) -> std::unique_ptr<TestItem> { return std::make_unique<TestNote>(); });
}

// A composite with a title and a number in "Data" and no children.
class TestFrame : public Registration<TestFrame>, public SharedCount, public PersistentComposite {
public:
    TestFrame() = default;
    TestFrame(std::string text, int32_t n) : title(std::move(text)), number(n) {}
    TestFrame(const TestFrame& source, UT_ReferenceResolver& resolver)
        : PersistentComposite(source), title(source.title), number(source.number) {
        RecordCopyOf(source, resolver);
    }

    std::string_view TypeName() const override { return "TestFrame"; }
    UT_TypedError Read(coll::BinaryInStream& in) override {
        ReadString(in, title);
        in.Get(number);
        return UT_TypedError::Ok();
    }
    UT_TypedError Write(coll::BinaryOutStream& out, bool) override {
        WriteString(out, title);
        out.Put(number);
        return UT_TypedError::Ok();
    }
    UT_TypedError ReadChildren(Storage&) override { return UT_TypedError::Ok(); }
    UT_TypedError WriteChildren(Storage&, bool) override { return UT_TypedError::Ok(); }

    std::string title;
    int32_t number = 0;
};

class TestNames : public UT_PersistentStringList {
public:
    std::string_view TypeName() const override { return "TestNames"; }
};

// An id table that owns its frames.
class TestFrameTable : public PersistentIdTable<TestFrame> {
public:
    std::string_view TypeName() const override { return "TestFrameTable"; }
    UT_TypedError LoadMember(std::unique_ptr<Storage> storage, TestFrame*& element) override {
        auto frame = std::make_unique<TestFrame>();
        const UT_TypedError status = frame->AttachAndLoad(std::move(storage));
        if (status.IsOk()) {
            element = frame.get();
            frames.push_back(std::move(frame));
        }
        return status;
    }
    void Rewind() override { cursor_ = 0; }
    TestFrame* Next() override {
        return cursor_ < frames.size() ? frames[cursor_++].get() : nullptr;
    }
    size_t Count() const override { return frames.size(); }

    std::vector<std::unique_ptr<TestFrame>> frames;

private:
    size_t cursor_ = 0;
};

// The book: a title in "Data"; the name list and the frame table as members of its storage.
class TestBook : public PersistentComposite {
public:
    std::string_view TypeName() const override { return "TestBook"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 2;
        minor = 0;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override {
        ReadString(in, title);
        return UT_TypedError::Ok();
    }
    UT_TypedError Write(coll::BinaryOutStream& out, bool) override {
        WriteString(out, title);
        return UT_TypedError::Ok();
    }
    UT_TypedError ReadChildren(Storage& storage) override {
        UT_TypedError status = names.AttachAndLoad(storage);
        if (status.IsOk()) {
            status = frames.AttachAndLoad(storage);
        }
        return status;
    }
    UT_TypedError WriteChildren(Storage& storage, bool inPlace) override {
        UT_TypedError status = names.SaveTo(storage, inPlace);
        if (status.IsOk()) {
            status = frames.SaveTo(storage, inPlace);
        }
        return status;
    }

    std::string title;
    TestNames names;
    TestFrameTable frames;
};

// A book with a title, two names and three frames.
inline void Fill(TestBook& book) {
    book.title = "Spring catalogue";
    for (const char* name : {"Body", "Caption"}) {
        (void)book.names.Append(name);
    }
    for (int i = 1; i <= 3; ++i) {
        book.frames.frames.push_back(
            std::make_unique<TestFrame>("frame " + std::to_string(i), i * 10));
    }
}

} // namespace pst
