#pragma once

#include "Style/AttributeValue.h"

#include <cstdint>
#include <string>

// The typed interfaces through which style attributes are read and written. Every reader of
// attributes (a style, the resolver of the styles in force at a text position) implements the
// getter; every holder of attributes implements the setter. An attribute is always read and
// written with the getter and setter of the kind it was defined with.
//
// The operations stand in one fixed order by kind (18 down to 0, with kinds 5 and 6 swapped and
// kind 0 ahead of 4 to 1), which every implementer keeps.

// Each getter copies the payload into `out` and answers true when the attribute is present; when
// it is absent (or held in another kind), it answers false and leaves `out` alone.
class AttributeGetter {
public:
    virtual ~AttributeGetter() = default;

    virtual bool GetTabStops(uint32_t id, TabStopList& out) const = 0;
    virtual bool GetIntPair(uint32_t id, IntPair& out) const = 0;
    virtual bool GetPlacement(uint32_t id, PlacementGeometry& out) const = 0;
    virtual bool GetColour(uint32_t id, ScaleFactor& out) const = 0;
    virtual bool GetPaletteColour(uint32_t id, PaletteColourRef& out) const = 0;
    virtual bool GetFloat(uint32_t id, float& out) const = 0;
    virtual bool GetGraphicValue(uint32_t id, RealArray& out) const = 0;
    virtual bool GetFactorTriple(uint32_t id, FactorTriple& out) const = 0;
    virtual bool GetSpacing(uint32_t id, SpacingParameters& out) const = 0;
    virtual bool GetOptionalMeasure(uint32_t id, OptionalMeasure& out) const = 0;
    virtual bool GetRelativeMeasure(uint32_t id, RelativeMeasure& out) const = 0;
    virtual bool GetReal(uint32_t id, double& out) const = 0;
    virtual bool GetMeasure(uint32_t id, double& out) const = 0;
    virtual bool GetColourPair(uint32_t id, ColourPair& out) const = 0;
    virtual bool GetString(uint32_t id, std::string& out) const = 0;
    virtual bool GetRGB(uint32_t id, uint32_t& out) const = 0;
    virtual bool GetLong(uint32_t id, int32_t& out) const = 0;
    virtual bool GetUShort(uint32_t id, uint16_t& out) const = 0;
    virtual bool GetShort(uint32_t id, int16_t& out) const = 0;

protected:
    AttributeGetter() = default;
    AttributeGetter(const AttributeGetter&) = default;
    AttributeGetter& operator=(const AttributeGetter&) = default;
};

// Each setter stores a new value of its kind holding a copy of the payload, replacing whatever
// the id held before.
class AttributeSetter {
public:
    virtual ~AttributeSetter() = default;

    virtual void SetTabStops(uint32_t id, const TabStopList& value) = 0;
    virtual void SetIntPair(uint32_t id, const IntPair& value) = 0;
    virtual void SetPlacement(uint32_t id, const PlacementGeometry& value) = 0;
    virtual void SetColour(uint32_t id, const ScaleFactor& value) = 0;
    virtual void SetPaletteColour(uint32_t id, const PaletteColourRef& value) = 0;
    virtual void SetFloat(uint32_t id, float value) = 0;
    virtual void SetGraphicValue(uint32_t id, const RealArray& value) = 0;
    virtual void SetFactorTriple(uint32_t id, const FactorTriple& value) = 0;
    virtual void SetSpacing(uint32_t id, const SpacingParameters& value) = 0;
    virtual void SetOptionalMeasure(uint32_t id, const OptionalMeasure& value) = 0;
    virtual void SetRelativeMeasure(uint32_t id, const RelativeMeasure& value) = 0;
    virtual void SetReal(uint32_t id, const double& value) = 0;
    virtual void SetMeasure(uint32_t id, const double& value) = 0;
    virtual void SetColourPair(uint32_t id, const ColourPair& value) = 0;
    virtual void SetString(uint32_t id, const std::string& value) = 0;
    virtual void SetRGB(uint32_t id, uint32_t value) = 0;
    virtual void SetLong(uint32_t id, int32_t value) = 0;
    virtual void SetUShort(uint32_t id, uint16_t value) = 0;
    virtual void SetShort(uint32_t id, int16_t value) = 0;
    // True when the id was present.
    virtual bool RemoveAttribute(uint32_t id) = 0;

protected:
    AttributeSetter() = default;
    AttributeSetter(const AttributeSetter&) = default;
    AttributeSetter& operator=(const AttributeSetter&) = default;
};
