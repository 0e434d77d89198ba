#pragma once

#include "FileStorage/FileName.h"

#include <cstdint>
#include <string>

// The cursor through which the browsers read any kind of content, one row at a time.
class BrowserRecord {
public:
    virtual ~BrowserRecord() = default;

    // The next row; false at the end.
    virtual bool Next() = 0;
    virtual bool GetDescription(std::string& out) = 0;
    virtual bool GetName(std::string& out) = 0;
    // The current item's thumbnail file when the kind has thumbnails; else `out` stays.
    virtual void GetThumbnailPath(FileName& out) = 0;
    virtual int32_t GetItemId() = 0;
    // Open and past the last row.
    virtual bool AtEnd() = 0;
    virtual int32_t GetCount() = 0;
    virtual bool HasThumbnails() = 0;
    virtual bool IsActive() = 0;
    // The kind's own selection of everything it offers.
    virtual bool SelectAll() = 0;
};
