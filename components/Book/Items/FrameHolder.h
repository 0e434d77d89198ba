#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>

// The object a frame holder keeps to take the operations that text and image frames pass on
// (FrameItemForwardText and FrameItemForwardImage of the book interface). The argument is the
// target's to read.
class FrameForwardTarget {
public:
    virtual ~FrameForwardTarget() = default;
    [[nodiscard]] virtual UT_TypedError ForwardText(int32_t argument) = 0;
    [[nodiscard]] virtual UT_TypedError ForwardImage(int32_t argument) = 0;
};

// What a framed item is attached to (FrameItemInterface::AttachTo): in the program, the
// on-screen box that shows it. The frame does not own it; a holder going away detaches first.
class FrameHolder {
public:
    // Null when the holder keeps no target.
    virtual FrameForwardTarget* GetForwardTarget() = 0;

protected:
    ~FrameHolder() = default;
};
