#pragma once

#include "Utility/UT_IntRect.h"

#include <cstdint>
#include <string>

class WU_RasterTarget;

struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PictureSize&) const = default;
};

// An object the thumbnail views show at one index. Every operation does nothing and answers
// false here, so that a kind of item overrides only what it has: the placeholders of the item
// caches change only IsPlaceholder.
class BrowserItemInterface {
public:
    virtual ~BrowserItemInterface() = default;

    virtual bool Draw(WU_RasterTarget& /*target*/, const UT_IntRect& /*rect*/) { return false; }
    virtual bool IsPlaceholder() { return false; }
    virtual bool GetPictureSize(PictureSize& /*size*/) { return false; }
    virtual bool GetDescription(std::string& /*out*/) { return false; }
    virtual bool GetName(std::string& /*out*/) { return false; }
    virtual bool LoadPicture() { return false; }
};

// Stands at an index the cache has not filled yet.
class PlaceholderItem : public BrowserItemInterface {
public:
    bool IsPlaceholder() override { return true; }
};
