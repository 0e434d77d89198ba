#pragma once

#include <cstdint>

// A small enumerated setting whose values are the indexes 0 to 3 of a four-entry table (display
// quality, print colour mode). Derived settings may give the table's entries other meanings.
class UT_EnumValue {
public:
    static constexpr int32_t EntryCount = 4;

    UT_EnumValue() = default;
    explicit UT_EnumValue(int32_t value) : value_(value) {}
    UT_EnumValue(const UT_EnumValue&) = default;
    UT_EnumValue& operator=(const UT_EnumValue&) = default;
    virtual ~UT_EnumValue();

    int32_t GetValue() const { return value_; }
    void SetValue(int32_t value) { value_ = value; }

    // An index outside 0 to 3 is refused (false) and the value stays.
    bool SetIndex(int32_t index);
    // The value's place in the table, or -1 when the value is none of its entries.
    int32_t GetIndex() const;

    friend bool operator==(const UT_EnumValue& a, const UT_EnumValue& b) {
        return a.value_ == b.value_;
    }

private:
    int32_t value_ = 1;
};
