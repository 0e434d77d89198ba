// Decodes arbitrary bytes as a plain-text file the text browser imports. Without a byte-order
// mark, bytes that are UTF-8 must come back as the same characters, and any other bytes as one
// character per byte; no decoding may give more characters than there were bytes.

#include "Utility/UT_TextFileDecoding.h"
#include "Utility/UT_Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string chars = UT_DecodeTextFile(bytes);
    if (chars.size() > size) {
        std::abort();
    }
    const bool marked = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
                        bytes.starts_with("\xEF\xBB\xBF");
    if (marked) {
        return 0;
    }
    const bool utf8 = UT_Utf8FromUtf16(UT_Utf16FromUtf8(bytes)) == bytes;
    if (utf8 ? UT_Utf8FromUtf16(chars) != bytes : chars.size() != size) {
        std::abort();
    }
    return 0;
}
