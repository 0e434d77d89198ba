// Reads a stored text from the input, then writes, copies and edits what was read: whatever the
// bytes, the reader must end with a status and leave a sound text behind.

#include "Collections/MemoryStreamBuf.h"
#include "Text/Text.h"
#include "Utility/UT_FactoryTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// An attribute list of kind 1 that holds positions, so that stored serials get resolved.
class PositionList : public AttributeList {
public:
    UT_TypedError Read(coll::BinaryInStream& in) override {
        uint32_t count = 0;
        in.Get(count);
        for (uint32_t i = 0; i < count && in.Good(); ++i) {
            positions_.emplace_back();
            ReadTextPosition(in, positions_.back());
        }
        return UT_TypedError::Ok();
    }
    UT_TypedError Write(coll::BinaryOutStream& out, bool) override {
        out.Put(static_cast<uint32_t>(positions_.size()));
        for (const TextPosition& p : positions_) {
            WriteTextPosition(out, p);
        }
        return UT_TypedError::Ok();
    }
    std::unique_ptr<AttributeList> Clone(UT_ReferenceResolver&) const override { return nullptr; }
    void CopyInto(Text& text) const override { text.GetAttributeList(1); }
    uint32_t KindId() const override { return 1; }
    std::unique_ptr<AttributeState> CreateState() override { return nullptr; }
    uint32_t FactoryIndex() const override { return 1; }
    void AttachText(Text& text) override {
        for (TextPosition& p : positions_) {
            p.SetText(text);
        }
    }
    bool AllowDelete(const TextRange&) override { return true; }
    void Inserted(const TextRange&) override {}

private:
    std::vector<TextPosition> positions_;
};

class PositionListKind : public AttributeListKind {
public:
    PositionListKind() : AttributeListKind(1) {}
    std::unique_ptr<AttributeList> Create() const override {
        return std::make_unique<PositionList>();
    }
};

// The kind by id and its creator at factory index 1; a repeated call changes nothing.
void RegisterFuzzListKinds() {
    static const PositionListKind kind;
    (void)UT_FactoryTable<AttributeList>::Shared().SetCreator(
        1, [](int32_t) { return std::unique_ptr<AttributeList>(new PositionList); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterFuzzListKinds();

    coll::MemoryBinaryStream in(std::string_view(reinterpret_cast<const char*>(data), size));
    Text text;
    (void)text.ReadVersioned(in);

    coll::MemoryBinaryStream out;
    (void)text.WriteVersioned(out);
    Text copy(text);
    TextPosition middle = text.PositionAt(text.Length() / 2);
    middle.InsertString(u"xyz");
    middle.Delete(200);
    for (size_t i = 0; i < text.NamedItemCount(); ++i) {
        (void)text.FindNamedItem(text.NamedItemAt(i).Range().End());
    }
    text.PositionAt(0).Delete(static_cast<int32_t>(text.Length()));
    return 0;
}
