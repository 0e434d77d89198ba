#pragma once

#include <cstdint>

class GuideLine;
class PersistentObject;

// What the page views ask of a ruler guide: its place along its axis and its kind (1 vertical,
// 2 horizontal), the guide object, and the element its ordered list stores.
class GuideLineInterface {
public:
    virtual ~GuideLineInterface() = default;

    // Micrometres: the x coordinate of a vertical guide, the y coordinate of a horizontal one.
    virtual void SetPosition(double position) = 0;
    virtual const double& GetPosition() const = 0;
    virtual int32_t GetKind() const = 0;
    virtual GuideLine& GetObject() = 0;
    virtual PersistentObject& GetElement() = 0;
};
