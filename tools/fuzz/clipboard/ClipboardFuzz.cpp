// Reads arbitrary bytes as the clipboard and drag payloads another program may have put on the
// clipboard: as an image description record and as an object reference. A record that reads
// must be exactly the bytes given; a reference must never find an object unless the bytes are
// the payload this process made for it.

#include "WindowsUtility/WU_ClipboardPayload.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

int object = 0;

const WU_DragPayload::Bytes& OwnPayload() {
    static const WU_DragPayload::Bytes bytes =
        WU_DragObjectTable::Instance().Register(&object, 7).Encode();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const WU_DragPayload::Bytes& own = OwnPayload();

    if (const auto record = WU_RecordFromBytes(bytes)) {
        if (!std::equal(record->begin(), record->end(), bytes.begin(), bytes.end())) {
            std::abort();
        }
    }
    (void)WU_RecordFromBytes(bytes, [](const WU_Record& record) { return record[8] != 0; });

    if (const auto payload = WU_DragPayload::Decode(bytes)) {
        const WU_DragPayload::Bytes again = payload->Encode();
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
            std::abort();
        }
    }
    const bool isOwn = std::equal(own.begin(), own.end(), bytes.begin(), bytes.end());
    for (const uint32_t tag : {7u, 8u}) {
        void* found = WU_DragObjectTable::Instance().Find(bytes, tag);
        if (found != nullptr && !(isOwn && tag == 7 && found == &object)) {
            std::abort();
        }
    }
    return 0;
}
