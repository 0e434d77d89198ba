/*
 * Serves a file or a memory block one byte at a time, with one shared end value.
 */
#include "r2t/RtfInput.h"

std::unique_ptr<RtfFileInput> RtfFileInput::Open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<RtfFileInput>(new RtfFileInput(file));
}

int RtfFileInput::ReadByte() {
    const int c = std::fgetc(file_.get());
    return c == EOF ? kEnd : c;
}

void RtfFileInput::Rewind() {
    std::rewind(file_.get());
}

int RtfMemoryInput::ReadByte() {
    if (next_ >= bytes_.size()) {
        return kEnd;
    }
    // The cast separates data from kEnd: 0xFF reads as 255, not -1.
    return static_cast<unsigned char>(bytes_[next_++]);
}
