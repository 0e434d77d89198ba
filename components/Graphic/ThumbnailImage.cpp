#include "Graphic/ThumbnailImage.h"

#include "Collections/BinaryStream.h"

ThumbnailImage::ThumbnailImage(const ThumbnailImage& other)
    : ThumbnailImageBase(other), dib_(std::make_unique<WU_Dib>(*other.dib_)),
      hasPicture_(other.hasPicture_) {}

ThumbnailImage& ThumbnailImage::operator=(const ThumbnailImage& other) {
    if (this != &other) {
        *dib_ = *other.dib_;
        hasPicture_ = other.hasPicture_;
    }
    return *this;
}

void ThumbnailImage::SetPicture(const WU_Dib& dib) {
    *dib_ = dib;
    hasPicture_ = dib.IsEmpty() ? 0 : 1;
}

UT_TypedError ThumbnailImage::ReadBody(coll::BinaryInStream& in) {
    in.Get(hasPicture_);
    dib_ = std::make_unique<WU_Dib>();
    if (hasPicture_ == 0) {
        return UT_TypedError::Ok();
    }
    if (VersionAtLeast(1, 1)) {
        ReadDib(in, *dib_);
        return UT_TypedError::Ok();
    }
    // The older picture: an int, four ints, two 16-bit values, then first 16-bit value x fourth
    // int x third int bytes. Only the length matters; a negative or absurd one fails the stream
    // instead of being skipped.
    int32_t ints[5] = {};
    uint16_t shorts[2] = {};
    in.Get(ints, 5);
    in.Get(shorts, 2);
    if (!in.Good()) {
        return UT_TypedError::Ok();
    }
    const int32_t third = ints[3];
    const int32_t fourth = ints[4];
    if (third < 0 || fourth < 0) {
        in.SetState(coll::BinaryStreamState::FailBit);
        return UT_TypedError::Ok();
    }
    const unsigned __int128 length = static_cast<unsigned __int128>(shorts[0]) *
                                     static_cast<uint64_t>(fourth) * static_cast<uint64_t>(third);
    if (length > wu::MaxBitmapBytes) {
        in.SetState(coll::BinaryStreamState::FailBit);
        return UT_TypedError::Ok();
    }
    (void)in.SkipBytes(static_cast<size_t>(length));
    return UT_TypedError::Ok();
}

UT_TypedError ThumbnailImage::WriteBody(coll::BinaryOutStream& out) {
    out.Put(hasPicture_);
    if (hasPicture_ != 0) {
        WriteDib(out, *dib_);
    }
    return UT_TypedError::Ok();
}
