// Fuzz target of the compound-file reader: any input either fails with a result or gives a tree
// whose every stream reads to its end, and which writes out and reads back as the same tree.

#include "CompoundFile/CfFormat.h"
#include "CompoundFile/CompoundFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace {

// Reads the whole tree through the public interface: names, types and stream bytes in order.
void Walk(CfStorage& storage, std::vector<uint8_t>& summary) {
    std::vector<CfStat> children;
    if (storage.Enumerate(children) != CfResult::Ok) {
        __builtin_trap();
    }
    for (const CfStat& child : children) {
        for (char16_t unit : child.name) {
            summary.push_back(static_cast<uint8_t>(unit));
            summary.push_back(static_cast<uint8_t>(unit >> 8));
        }
        summary.push_back(static_cast<uint8_t>(child.type));
        if (child.type == CfElementType::Storage) {
            std::shared_ptr<CfStorage> sub;
            if (storage.OpenStorage(child.name, CfRead | CfShareExclusive, sub) != CfResult::Ok) {
                __builtin_trap();
            }
            Walk(*sub, summary);
            summary.push_back(0xFF);
            continue;
        }
        std::shared_ptr<CfStream> stream;
        if (storage.OpenStream(child.name, CfRead | CfShareExclusive, stream) != CfResult::Ok) {
            __builtin_trap();
        }
        std::vector<uint8_t> bytes(stream->Size());
        size_t read = 0;
        if (stream->Read(bytes, read) != CfResult::Ok || read != bytes.size()) {
            __builtin_trap();
        }
        summary.insert(summary.end(), bytes.begin(), bytes.end());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cf::Node> tree;
    if (cf::ReadTree(std::span(data, size), tree) != CfResult::Ok) {
        return 0;
    }
    std::shared_ptr<CfStorage> root;
    if (CompoundFile::OpenBytes(std::span(data, size), root) != CfResult::Ok) {
        __builtin_trap();
    }
    std::vector<uint8_t> first;
    Walk(*root, first);

    // What we read, we can write; and what we write reads back the same.
    cf::FileImage image;
    if (image.Build(*tree) != CfResult::Ok) {
        __builtin_trap();
    }
    const auto written = image.Flatten();
    std::shared_ptr<CfStorage> again;
    if (CompoundFile::OpenBytes(written, again) != CfResult::Ok) {
        __builtin_trap();
    }
    std::vector<uint8_t> second;
    Walk(*again, second);
    if (first != second) {
        __builtin_trap();
    }
    return 0;
}
