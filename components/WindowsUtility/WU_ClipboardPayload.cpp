/*
 * Converts fixed-size records and object references to little-endian bytes and back, and keeps the
 * table that turns a reference into a pointer again. Register enters a pointer and returns a
 * payload; its encoded bytes later reach Find, which decodes them, compares them with this process
 * and looks the token up. The table holds bare pointers it does not own and takes no lock, so an
 * entry has to be revoked before its object dies.
 */
#include "WindowsUtility/WU_ClipboardPayload.h"

#include "Collections/BinaryStream.h"

#include <algorithm>
#include <random>

#include <unistd.h>

namespace {

static_assert(kWU_RecordSize == 588, "the record size is part of the exchanged form");
static_assert(WU_DragPayload::kSize == 4 + 4 + 16 + 8);

using coll::detail::DecodeLittleEndian;
using coll::detail::EncodeLittleEndian;

// Tokens and instance ids come straight from the system's random source, so a payload from
// outside cannot guess another entry from the ones it has seen.
uint64_t RandomWord() {
    std::random_device source;
    // The first draw is widened to 64 bits before the shift; shifting a 32-bit value by 32 would
    // be undefined.
    const uint64_t high = source();
    return high << 32 | source();
}

uint32_t ProcessId() {
    return static_cast<uint32_t>(::getpid());
}

} // namespace

void WU_StampRecord(WU_Record& record) {
    // 588 is 0x24C, so the record starts with the bytes 4C 02 00 00.
    EncodeLittleEndian(static_cast<uint32_t>(kWU_RecordSize), record.data());
    EncodeLittleEndian(kWU_RecordVersion, record.data() + 4);
}

std::optional<WU_Record> WU_RecordFromBytes(std::span<const uint8_t> bytes,
                                            const WU_RecordValidator& validate) {
    // The length is compared first, so the two decodes never read past a short or empty span.
    if (bytes.size() != kWU_RecordSize ||
        DecodeLittleEndian<uint32_t>(bytes.data()) != kWU_RecordSize ||
        DecodeLittleEndian<uint32_t>(bytes.data() + 4) != kWU_RecordVersion) {
        return std::nullopt;
    }
    WU_Record record;
    std::copy(bytes.begin(), bytes.end(), record.begin());
    // An empty validator counts as acceptance. It is given the copy, so the bytes it judged are
    // the ones returned.
    if (validate && !validate(record)) {
        return std::nullopt;
    }
    return record;
}

// The offsets 0, 4, 8, 16 and 24 must stay the same in Decode.
WU_DragPayload::Bytes WU_DragPayload::Encode() const {
    Bytes bytes{};
    EncodeLittleEndian(processId, bytes.data());
    EncodeLittleEndian(tag, bytes.data() + 4);
    EncodeLittleEndian(token.high, bytes.data() + 8);
    EncodeLittleEndian(token.low, bytes.data() + 16);
    EncodeLittleEndian(instance, bytes.data() + 24);
    return bytes;
}

std::optional<WU_DragPayload> WU_DragPayload::Decode(std::span<const uint8_t> bytes) {
    if (bytes.size() != kSize) {
        return std::nullopt;
    }
    WU_DragPayload payload;
    payload.processId = DecodeLittleEndian<uint32_t>(bytes.data());
    payload.tag = DecodeLittleEndian<uint32_t>(bytes.data() + 4);
    payload.token.high = DecodeLittleEndian<uint64_t>(bytes.data() + 8);
    payload.token.low = DecodeLittleEndian<uint64_t>(bytes.data() + 16);
    payload.instance = DecodeLittleEndian<uint64_t>(bytes.data() + 24);
    return payload;
}

// Never destroyed: a data object that outlives the statics at exit still revokes its entry.
WU_DragObjectTable& WU_DragObjectTable::Instance() {
    static auto* const table = new WU_DragObjectTable;
    return *table;
}

WU_DragObjectTable::WU_DragObjectTable() : instance_(RandomWord()) {}

WU_DragPayload WU_DragObjectTable::Register(void* object, uint32_t tag) {
    WU_DragToken token;
    // A new token is all zero, so the loop runs at least once, and the zero token is never
    // entered.
    while (token == WU_DragToken{} || entries_.contains(token)) {
        token = WU_DragToken{RandomWord(), RandomWord()};
    }
    entries_.emplace(token, Entry{object, tag});
    return WU_DragPayload{ProcessId(), tag, token, instance_};
}

void* WU_DragObjectTable::Find(std::span<const uint8_t> bytes, uint32_t tag) const {
    const std::optional<WU_DragPayload> payload = WU_DragPayload::Decode(bytes);
    if (!payload || payload->instance != instance_ || payload->processId != ProcessId() ||
        payload->tag != tag) {
        return nullptr;
    }
    const auto it = entries_.find(payload->token);
    // The payload's tag is only what the bytes claim, so the tag stored at registration must match
    // too.
    return it != entries_.end() && it->second.tag == tag ? it->second.object : nullptr;
}

void WU_DragObjectTable::Revoke(const WU_DragToken& token) {
    entries_.erase(token);
}

void WU_DragObjectTable::RevokeObject(const void* object) {
    // Entries are keyed by token, so finding an object's entries takes a full scan. Pointers are
    // compared, never followed.
    std::erase_if(entries_, [object](const auto& entry) { return entry.second.object == object; });
}
