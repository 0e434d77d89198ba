#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>

// The two kinds of payload the application puts on the clipboard and into drags, as bytes: a
// fixed-size record that any process may read back, and a reference to an object that only
// the process that made it can follow. Both come from outside when read, so every byte is
// checked here; the user-interface layer only moves the bytes in and out of its data objects.

// The image description record: its first word is its size and its second its version; the
// rest belongs to the image library, which checks it through a WU_RecordValidator.
inline constexpr size_t kWU_RecordSize = 588;
inline constexpr uint32_t kWU_RecordVersion = 1;
using WU_Record = std::array<uint8_t, kWU_RecordSize>;
using WU_RecordValidator = std::function<bool(const WU_Record&)>;

// Writes the size and the version into the record's first two words (little-endian).
void WU_StampRecord(WU_Record& record);

// A copy of the record when the bytes are exactly one record stamped with this size and
// version, and the validator, when there is one, accepts the rest; otherwise none.
std::optional<WU_Record> WU_RecordFromBytes(std::span<const uint8_t> bytes,
                                            const WU_RecordValidator& validate = {});

// The name an object travels under: 128 random bits, so that another process cannot hit an
// entry by guessing even when it has seen this process's instance id in an earlier payload.
struct WU_DragToken {
    uint64_t high = 0;
    uint64_t low = 0;

    friend bool operator==(const WU_DragToken&, const WU_DragToken&) = default;
};
struct WU_DragTokenHash {
    size_t operator()(const WU_DragToken& token) const { return token.high ^ (token.low * 31); }
};

// What an object reference carries, little-endian in this order: the process id, the caller's
// tag, the object's token in the table below (high word first), and the random id of the
// process instance (a process id alone repeats across containers and over time, and a forked
// child keeps its parent's instance id but not its process id).
struct WU_DragPayload {
    static constexpr size_t kSize = 32;
    using Bytes = std::array<uint8_t, kSize>;

    uint32_t processId = 0;
    uint32_t tag = 0;
    WU_DragToken token;
    uint64_t instance = 0;

    Bytes Encode() const;
    // None unless the bytes are exactly one payload.
    static std::optional<WU_DragPayload> Decode(std::span<const uint8_t> bytes);
};

// The objects of this process that travel on the clipboard or in a drag. An object is never
// sent as its address: it is entered under a fresh random token, and a payload finds it only
// when it names this process instance, the token is still entered and the tag is the one it
// was entered with.
//
// An entry lives until it is revoked: the user-interface layer revokes a payload's token when
// the data object carrying it is destroyed (the drag ended, the clipboard took other data),
// and the owner of an object revokes all of its entries before the object dies, so a payload
// that outlives its object finds nothing. Used from the user-interface thread only.
class WU_DragObjectTable {
public:
    static WU_DragObjectTable& Instance();

    // Enters the object and returns the payload that names it.
    WU_DragPayload Register(void* object, uint32_t tag);
    // The object the payload names, or null for a payload of another process, an unknown or
    // revoked token, another tag or bytes that are not a payload.
    void* Find(std::span<const uint8_t> bytes, uint32_t tag) const;
    void Revoke(const WU_DragToken& token);
    // Removes every entry of the object; its owner calls it before the object goes.
    void RevokeObject(const void* object);

    uint64_t InstanceId() const { return instance_; }
    size_t Count() const { return entries_.size(); }
    void ResetForTesting() { entries_.clear(); }

private:
    struct Entry {
        void* object = nullptr;
        uint32_t tag = 0;
    };

    WU_DragObjectTable();

    uint64_t instance_ = 0;
    std::unordered_map<WU_DragToken, Entry, WU_DragTokenHash> entries_;
};
