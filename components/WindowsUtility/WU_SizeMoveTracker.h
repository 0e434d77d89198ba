#pragma once

#include <cstdint>

// Keeps a frame window from laying out its contents on every step of an interactive resize:
// sizes reported between the start and the end of a size or move are held, and the last one
// is acted on once at the end (a move alone lays out again at the size last reported). A size
// outside a size or move is acted on at once.
class WU_SizeMoveTracker {
public:
    enum class SizeType : uint8_t { Restored, Minimised, Maximised, MaxShow, MaxHide };

    virtual ~WU_SizeMoveTracker();

    void BeginSizeMove();
    void OnSize(SizeType type, int32_t width, int32_t height);
    void EndSizeMove();

    bool InSizeMove() const { return inSizeMove_; }

protected:
    // Lays out the window's contents; the window that owns the tracker overrides it.
    virtual void Resize(SizeType type, int32_t width, int32_t height);

private:
    bool inSizeMove_ = false;
    SizeType lastType_ = SizeType::Restored;
    int32_t lastWidth_ = 0;
    int32_t lastHeight_ = 0;
};
