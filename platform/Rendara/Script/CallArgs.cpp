/*
 * Checks and converts the arguments of one script call and turns engine refusals into
 * ScriptFailure. The getters build on one another: Integer and NonNegative go through Number, and
 * Number, Text and Gob go through Expect, which tests the kind. Whatever they refuse is thrown
 * with the line of the call, so a handler can pass their results straight on. Indexes are not
 * checked, so the count has to be settled first.
 */
#include "Rendara/Script/CallArgs.h"

#include "Rendara/Script/ScriptFailure.h"

#include <cmath>

namespace rendara::script {

const char* KindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::Nothing:
        return "nothing";
    case ValueKind::Number:
        return "a number";
    case ValueKind::String:
        return "a string";
    case ValueKind::Gob:
        return "a graphic object";
    case ValueKind::Font:
        return "a font";
    case ValueKind::Clipart:
        return "clip art";
    case ValueKind::Array:
        return "an array";
    case ValueKind::Struct:
        return "a struct";
    case ValueKind::Reader:
    case ValueKind::ReaderState:
        return "a data reader";
    }
    return "a value";
}

std::string EngineError() {
    const char* text = RD_error();
    return text != nullptr && *text != '\0' ? text : "the engine refused the call";
}

void Check(int ok, int line) {
    if (ok == 0) {
        throw ScriptFailure(line, EngineError());
    }
}

RD_gob CheckGob(RD_gob gob, int line) {
    if (gob == nullptr) {
        throw ScriptFailure(line, EngineError());
    }
    return gob;
}

std::string FormatIndex(double index) {
    // The cast drops a fraction, so 2.7 reads as 2. NaN fails the comparison and gives "too
    // large".
    return index < 1e15 ? std::to_string(static_cast<long long>(index)) : "too large";
}

void CallArgs::ExpectCount(std::size_t n) const {
    if (values_.size() != n) {
        Fail(call_.text + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
    }
}

double CallArgs::Number(std::size_t i) const {
    const Value& v = Expect(i, ValueKind::Number);
    // Written as a negated <= so that NaN, for which the comparison is false, is refused along
    // with infinities.
    if (!(std::fabs(v.number) <= kMaxMagnitude)) {
        Fail("argument " + std::to_string(i + 1) + " of " + call_.text + " is out of range");
    }
    return v.number;
}

double CallArgs::NonNegative(std::size_t i) const {
    const double n = Number(i);
    if (n < 0) {
        Fail("argument " + std::to_string(i + 1) + " of " + call_.text + " may not be negative");
    }
    return n;
}

int CallArgs::Integer(std::size_t i) const {
    const double n = Number(i);
    if (n != std::floor(n)) {
        Fail("argument " + std::to_string(i + 1) + " of " + call_.text + " must be a whole number");
    }
    // Number has held n to ten million either way, so it fits a 32-bit int.
    return static_cast<int>(n);
}

const std::string& CallArgs::Text(std::size_t i) const {
    return *Expect(i, ValueKind::String).text;
}

RD_gob CallArgs::Gob(std::size_t i) const {
    return Expect(i, ValueKind::Gob).gob.Get();
}

const Value& CallArgs::Expect(std::size_t i, ValueKind kind) const {
    if (values_[i].kind != kind) {
        Fail("argument " + std::to_string(i + 1) + " of " + call_.text + " must be " +
             KindName(kind) + ", not " + KindName(values_[i].kind));
    }
    return values_[i];
}

void CallArgs::Matrix(std::size_t numbers, double m[6]) const {
    // The positional form writes just the first places: with 4 numbers, m[4] and m[5] stay as the
    // caller set them.
    if (Count() == numbers) {
        for (std::size_t i = 0; i < numbers; ++i) {
            m[i] = Number(i);
        }
        return;
    }
    ExpectCount(1);
    const Value& v = Expect(0, ValueKind::Struct);
    static const char* const names[6] = {"a", "b", "c", "d", "tx", "ty"};
    for (const auto& [name, number] : v.structure->fields) {
        int k = 0;
        // The place of the name is the place in m: tx stops at k = 4 and sets m[4], while an
        // unknown name runs on to 6.
        while (k < 6 && name != names[k]) {
            ++k;
        }
        if (k == 6) {
            Fail("matrix has no field " + name);
        }
        // Struct fields are not arguments and bypass Number, so its range test is repeated here.
        if (!(std::fabs(number) <= kMaxMagnitude)) {
            Fail("matrix field " + name + " is out of range");
        }
        m[k] = number;
    }
}

void CallArgs::Fail(const std::string& message) const {
    throw ScriptFailure(call_.line, message);
}

} // namespace rendara::script
