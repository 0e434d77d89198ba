// Reads file-name records and the string forms around them from arbitrary bytes: the readers
// must only ever fail the stream, never read out of bounds or allocate beyond the input.

#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/FileNameRecord.h"
#include "Utility/UT_StreamHelpers.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool rootsSet = [] {
        UT_StringList roots;
        (void)roots.Append("/nonexistent-fuzz-root");
        SetSearchRoots(roots);
        return true;
    }();
    (void)rootsSet;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        coll::MemoryBinaryStream stream(bytes);
        for (int i = 0; i < 4 && stream.Good(); ++i) {
            FileName name;
            ReadFileName(stream, name);
            (void)name.FullPath();
            coll::MemoryBinaryStream out;
            WriteFileName(out, name);
        }
    }
    {
        coll::MemoryBinaryStream stream(bytes);
        FileName name;
        ReadFileNameParts(stream, name);
        std::map<std::string, std::string> map;
        (void)ReadStringMap(stream, map);
        std::string counted;
        ReadCounted(stream, counted);
        std::u16string wide;
        ReadWideString(stream, wide, 64);
        char16_t units[32];
        (void)ReadUtf8(stream, units, 32);
    }
    return 0;
}
