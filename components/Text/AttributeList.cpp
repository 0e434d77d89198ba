#include "Text/AttributeList.h"

#include "Text/AttributeState.h"

#include <ostream>

AttributeList::~AttributeList() = default;

void AttributeList::Dump(std::ostream& out) const {
    out << "Dump not implemented for attribute list with id = " << KindId();
}

std::string AttributeList::NamedItemValue(std::string_view) const {
    return {};
}

namespace {

// The head of the kind list, made on first use so that kinds may register from any static
// initialiser or Register call.
AttributeListKind*& KindListHead() {
    static AttributeListKind* head = nullptr;
    return head;
}

} // namespace

AttributeListKind::AttributeListKind(uint32_t id) : next_(KindListHead()), id_(id) {
    KindListHead() = this;
}

AttributeListKind::~AttributeListKind() {
    for (AttributeListKind** link = &KindListHead(); *link != nullptr; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

std::unique_ptr<AttributeList> CreateAttributeList(uint32_t id) {
    for (const AttributeListKind* kind = KindListHead(); kind != nullptr; kind = kind->next_) {
        if (kind->Id() == id) {
            return kind->Create();
        }
    }
    return nullptr;
}
