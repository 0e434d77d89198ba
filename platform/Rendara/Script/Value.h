#pragma once

// The values a script computes with. Graphic objects are held with a reference of their own,
// so variables keep their objects alive after the engine's pool lets go of a finished page.

#include "Rendara/Rendara.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rendara::script {

class GobRef {
public:
    GobRef() = default;
    explicit GobRef(RD_gob gob) : gob_(gob) {
        if (gob_ != nullptr) {
            RD_inc_ref_gob(gob_);
        }
    }
    GobRef(const GobRef& other) : GobRef(other.gob_) {}
    GobRef(GobRef&& other) noexcept : gob_(std::exchange(other.gob_, nullptr)) {}
    GobRef& operator=(GobRef other) noexcept {
        std::swap(gob_, other.gob_);
        return *this;
    }
    ~GobRef() {
        if (gob_ != nullptr) {
            RD_dec_ref_gob(gob_);
        }
    }

    RD_gob Get() const { return gob_; }

private:
    RD_gob gob_ = nullptr;
};

struct Value;

enum class ValueKind {
    Nothing,
    Number,
    String,
    Gob,
    Font,
    Clipart,
    Array,
    Struct,
    // The built-in reader of in-script data blocks (the name read_data) and its state
    // (read_data_init()); they only serve load_local_file.
    Reader,
    ReaderState,
};

struct ArrayValue {
    ArrayValue() = default;
    ArrayValue(const ArrayValue&) = delete;
    ArrayValue& operator=(const ArrayValue&) = delete;
    ~ArrayValue();

    // Counts the elements into the run's total (see RunBudget), which the destructor gives back.
    void Account(std::int64_t* liveElements, std::size_t added);

    std::vector<Value> elements;
    std::int64_t* liveElements = nullptr;
    // What elements past the end read as, and what a store past the end fills the gap with;
    // absent for a literal, whose reads past the end are errors.
    std::shared_ptr<Value> fill;
};

struct StructValue {
    std::vector<std::pair<std::string, double>> fields;
};

struct Value {
    ValueKind kind = ValueKind::Nothing;
    double number = 0.0;
    // Shared: copying a string value never copies its bytes, so a script cannot multiply a long
    // string by assigning it around.
    std::shared_ptr<const std::string> text;
    GobRef gob;
    RD_font font = nullptr;
    std::shared_ptr<RD_Clipart> clipart;
    // Shared: "auto a=b;" makes both names the same array, as the object slots expect. Arrays
    // never hold arrays, so sharing cannot form a cycle.
    std::shared_ptr<ArrayValue> array;
    std::shared_ptr<const StructValue> structure;

    static Value Number(double n) {
        Value v;
        v.kind = ValueKind::Number;
        v.number = n;
        return v;
    }
    static Value String(std::string s) {
        Value v;
        v.kind = ValueKind::String;
        v.text = std::make_shared<const std::string>(std::move(s));
        return v;
    }
    static Value Gob(RD_gob gob) {
        Value v;
        v.kind = ValueKind::Gob;
        v.gob = GobRef(gob);
        return v;
    }
    static Value Of(ValueKind kind) {
        Value v;
        v.kind = kind;
        return v;
    }
};

inline ArrayValue::~ArrayValue() {
    if (liveElements != nullptr) {
        *liveElements -= static_cast<std::int64_t>(elements.size());
    }
}

inline void ArrayValue::Account(std::int64_t* counter, std::size_t added) {
    liveElements = counter;
    *liveElements += static_cast<std::int64_t>(added);
}

} // namespace rendara::script
