#include "CompoundFile/CfNode.h"

#include <algorithm>
#include <cstring>

namespace cf {

size_t Node::Read(uint64_t at, std::span<uint8_t> into) const {
    if (data) {
        return data->Read(at, into);
    }
    if (at >= imageRun.size()) {
        return 0;
    }
    const auto n = static_cast<size_t>(std::min<uint64_t>(into.size(), imageRun.size() - at));
    std::memcpy(into.data(), imageRun.data() + at, n);
    return n;
}

void Node::AppendPieces(std::vector<std::span<const uint8_t>>& out) const {
    if (data) {
        data->AppendPieces(out);
    } else if (!imageRun.empty()) {
        out.push_back(imageRun);
    }
}

StreamBytes& Node::MutableData() {
    if (!data) {
        data = std::make_shared<StreamBytes>(imageRun);
        image.reset();
        imageRun = {};
    } else if (data.use_count() > 1) {
        data = std::make_shared<StreamBytes>(*data);
    }
    return *data;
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
    ReplaceChildren(*copy, node);
    return copy;
}

void ReplaceChildren(Node& target, const Node& source) {
    decltype(target.children) children;
    for (const auto& [name, child] : source.children) {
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
            if (i + extra >= text.size()) {
                cp = 0xFFFD;
                extra = 0;
            } else {
                for (size_t k = 1; k <= extra; ++k) {
                    const auto c = static_cast<uint8_t>(text[i + k]);
                    if ((c & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        extra = k - 1;
                        break;
                    }
                    cp = (cp << 6) | (c & 0x3F);
                }
            }
        }
        i += 1 + extra;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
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
