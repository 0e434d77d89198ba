/*
 * Serves the contents of a tree node from wherever they lie, copies nodes and subtrees, and
 * converts UTF-8 to UTF-16. Reading and saving take the first source that is set: owned bytes,
 * then spill file, file run or image run. Copies share their contents with the original, so a
 * writer goes through `MutableData`, which gives the node private bytes in memory first.
 */
#include "CompoundFile/CfNode.h"

#include <algorithm>
#include <cstring>

namespace cf {

CfResult Node::Read(uint64_t at, std::span<uint8_t> into, size_t& read) const {
    read = 0;
    if (data) {
        read = data->Read(at, into);
        return CfResult::Ok;
    }
    if (spill) {
        return spill->Read(at, into, read);
    }
    // Past the end is no error: `read` stays 0. The check also keeps `size - at` from wrapping;
    // with size 10, `at` 8 and room for 5, n is 2.
    const uint64_t size = Size();
    if (at >= size) {
        return CfResult::Ok;
    }
    const auto n = static_cast<size_t>(std::min<uint64_t>(into.size(), size - at));
    if (fileRun) {
        if (const CfResult r = fileRun->file->ReadAt(fileRun->at + at, into.first(n));
            r != CfResult::Ok) {
            return r;
        }
    } else {
        std::memcpy(into.data(), imageRun.data() + at, n);
    }
    read = n;
    return CfResult::Ok;
}

CfResult Node::AppendPieces(std::vector<std::span<const uint8_t>>& out,
                            std::vector<std::shared_ptr<uint8_t[]>>& loaded) const {
    if (data) {
        data->AppendPieces(out);
    } else if (fileRun || spill) {
        const auto size = static_cast<size_t>(Size());
        std::shared_ptr<uint8_t[]> bytes = NewImageBuffer(size);
        size_t read = 0;
        if (const CfResult r = Read(0, std::span(bytes.get(), size), read); r != CfResult::Ok) {
            return r;
        }
        // The piece points into the buffer, so `loaded` must outlive `out`; moving the pointer
        // leaves the bytes where they are.
        out.emplace_back(bytes.get(), size);
        loaded.push_back(std::move(bytes));
    } else if (!imageRun.empty()) {
        out.push_back(imageRun);
    }
    return CfResult::Ok;
}

CfResult Node::MutableData(StreamBytes*& out) {
    if (fileRun || spill) {
        const uint64_t size = Size();
        auto bytes = std::make_shared<StreamBytes>();
        bytes->Reserve(size);
        // Read through a buffer of at most 1 MB, not a second copy of the whole stream.
        std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(size, 1 << 20)));
        for (uint64_t done = 0; done < size;) {
            const auto n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - done));
            size_t read = 0;
            if (const CfResult r = Read(done, std::span(buffer).first(n), read);
                r != CfResult::Ok) {
                return r;
            }
            bytes->Write(done, std::span(buffer).first(n));
            done += n;
        }
        // Set only once the whole stream is in: `Read` prefers `data`, and a failure above leaves
        // the node on its old source.
        data = std::move(bytes);
        fileRun.reset();
        spill.reset();
    } else if (!data) {
        // Built from the run before `image`, which keeps that run alive, is let go.
        data = std::make_shared<StreamBytes>(imageRun);
        image.reset();
        imageRun = {};
    } else if (data.use_count() > 1) {
        // Another node holds these bytes too; it keeps the old ones.
        data = std::make_shared<StreamBytes>(*data);
    }
    out = data.get();
    return CfResult::Ok;
}

std::unique_ptr<Node> NewNode(std::u16string_view name, CfElementType type) {
    auto node = std::make_unique<Node>();
    node->name = std::u16string(name);
    node->type = type;
    return node;
}

std::unique_ptr<Node> Clone(const Node& node) {
    auto copy = std::make_unique<Node>();
    copy->name = node.name;
    copy->type = node.type;
    // Calls back into `Clone` for each child, so the recursion is as deep as the tree.
    ReplaceChildren(*copy, node);
    return copy;
}

void ReplaceChildren(Node& target, const Node& source) {
    decltype(target.children) children;
    for (const auto& [name, child] : source.children) {
        // The source is walked in key order, so each copy belongs at the end. `target` keeps its
        // old children until all copies are made.
        children.emplace_hint(children.end(), name, Clone(*child));
    }
    target.children = std::move(children);
    target.ShareContents(source);
}

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<uint8_t>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t extra = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        }
        if (extra > 0) {
            // Cut short by the end of the text: only the lead byte is replaced, and the rest is
            // decoded anew.
            if (i + extra >= text.size()) {
                cp = 0xFFFD;
                extra = 0;
            } else {
                for (size_t k = 1; k <= extra; ++k) {
                    const auto c = static_cast<uint8_t>(text[i + k]);
                    if ((c & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        // Skips just the good continuation bytes: E2 82 41 gives U+FFFD, then "A".
                        extra = k - 1;
                        break;
                    }
                    // Six bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
                    cp = (cp << 6) | (c & 0x3F);
                }
            }
        }
        i += 1 + extra;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // A surrogate pair: U+1F600 leaves 0xF600, giving D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
        }
    }
    return out;
}

} // namespace cf
