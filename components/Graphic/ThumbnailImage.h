#pragma once

#include "PersistentStorage/Persistent.h"
#include "WindowsUtility/WU_Dib.h"

#include <memory>

// A stored picture whose body is supplied by the derived class.
class ThumbnailImageBase : public PersistentObject {
public:
    std::string_view TypeName() const override { return "ThumbnailImage"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 1;
    }
    UT_TypedError Read(coll::BinaryInStream& in) final { return ReadBody(in); }
    UT_TypedError Write(coll::BinaryOutStream& out, bool) final { return WriteBody(out); }

    virtual UT_TypedError ReadBody(coll::BinaryInStream&) { return UT_TypedError::Ok(); }
    virtual UT_TypedError WriteBody(coll::BinaryOutStream&) { return UT_TypedError::Ok(); }
};

// The thumbnail picture that page frames and page bundles keep. It always owns a bitmap, empty
// until a picture is set or read.
class ThumbnailImage : public ThumbnailImageBase {
public:
    ThumbnailImage() : dib_(std::make_unique<WU_Dib>()) {}
    ThumbnailImage(const ThumbnailImage& other);
    ThumbnailImage& operator=(const ThumbnailImage& other);

    bool HasPicture() const { return hasPicture_ != 0; }
    bool IsSet() const { return true; }
    WU_Dib& GetDib() { return *dib_; }
    const WU_Dib& GetDib() const { return *dib_; }
    // Takes a copy of the picture; an empty bitmap clears the flag.
    void SetPicture(const WU_Dib& dib);

    // The flag, and the bitmap when the flag is set. A picture stored before 1.1 is in a form
    // that is read past and dropped: the flag stays and the bitmap is empty.
    UT_TypedError ReadBody(coll::BinaryInStream& in) override;
    UT_TypedError WriteBody(coll::BinaryOutStream& out) override;

private:
    std::unique_ptr<WU_Dib> dib_;
    int32_t hasPicture_ = 0;
};
