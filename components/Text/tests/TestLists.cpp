/*
 * Implements the lists and states through which the tests watch a text. RecordingList and
 * RecordingState write to one shared journal, while MarkList keeps tagged positions that can be
 * stored, copied and bound to a text again. SetUp registers the kinds and clears the journal, so a
 * test starts without entries from an earlier one.
 */
#include "TestLists.h"

#include "Utility/UT_FactoryTable.h"

#include <sstream>

namespace texttest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

std::string Describe(const TextRange& range) {
    std::ostringstream out;
    out << range.Start() << "-" << range.End();
    return out.str();
}

// Only the kind and sub-kind carry over; the list returned is ignored and `refuse` is not copied.
void RecordingList::CopyInto(Text& text) const {
    Record("copy");
    text.GetAttributeList(kind_, sub_);
}

std::unique_ptr<AttributeState> RecordingList::CreateState() {
    return std::make_unique<RecordingState>();
}

UT_TypedError MarkList::Read(coll::BinaryInStream& in) {
    uint32_t count = 0;
    in.Get(count);
    // Checking the stream each round keeps an overlarge stored count from looping on after the
    // data ends.
    for (uint32_t i = 0; i < count && in.Good(); ++i) {
        Mark mark;
        // The position has no text yet and holds just its serial until AttachText binds it.
        ReadTextPosition(in, mark.position);
        in.Get(mark.tag);
        marks.push_back(std::move(mark));
    }
    return UT_TypedError::Ok();
}

UT_TypedError MarkList::Write(coll::BinaryOutStream& out, bool) {
    out.Put(static_cast<uint32_t>(marks.size()));
    for (const Mark& mark : marks) {
        WriteTextPosition(out, mark.position);
        out.Put(mark.tag);
    }
    return UT_TypedError::Ok();
}

void MarkList::CopyInto(Text& text) const {
    auto* target = static_cast<MarkList*>(text.GetAttributeList(1, 0));
    for (const Mark& mark : marks) {
        // Positions belong to one text, so each is made anew in the target by offset; an invalid
        // one gives -1 and stays invalid.
        target->marks.push_back({text.PositionAt(mark.position.Offset()), mark.tag});
    }
}

std::unique_ptr<AttributeState> MarkList::CreateState() {
    return std::make_unique<RecordingState>();
}

void MarkList::AttachText(Text& text) {
    for (Mark& mark : marks) {
        mark.position.SetText(text);
    }
}

std::string MarkList::NamedItemValue(std::string_view name) const {
    const auto it = values.find(name);
    // An unknown name and an empty value both give an empty string.
    return it != values.end() ? it->second : std::string();
}

void RecordingState::Reset(const TextPosition& position) {
    std::ostringstream out;
    out << "reset " << position;
    // Journalled before the owner is told, so this entry precedes whatever the owner records in
    // response.
    Journal().push_back(out.str());
    NotifyOwner(3);
}

void RecordingState::Moved(int32_t n) {
    Journal().push_back("moved " + std::to_string(n));
    NotifyOwner(4);
}

namespace {

template <class List, uint32_t Kind>
class TestKind : public AttributeListKind {
public:
    TestKind() : AttributeListKind(Kind) {}
    std::unique_ptr<AttributeList> Create() const override {
        if constexpr (std::is_same_v<List, MarkList>) {
            return std::make_unique<MarkList>();
        } else {
            // RecordingList needs its kind for the journal prefix, as in "7 attach"; MarkList's is
            // fixed at 1.
            return std::make_unique<RecordingList>(Kind);
        }
    }
};

} // namespace

void RegisterTestListKinds() {
    // The statics are built on the first call only, whereas the creator below is set on each call.
    static const TestKind<MarkList, 1> marks;
    static const TestKind<RecordingList, 7> seven;
    static const TestKind<RecordingList, 100> hundred;
    static const TestKind<RecordingList, 101> hundredOne;
    (void)UT_FactoryTable<AttributeList>::Shared().SetCreator(
        1, [](int32_t) { return std::unique_ptr<AttributeList>(new MarkList); });
}

void SetUp() {
    RegisterTestListKinds();
    Journal().clear();
}

} // namespace texttest
