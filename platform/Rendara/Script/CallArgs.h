#pragma once

// What every built-in and evaluation step shares: access to the arguments of one call, with
// errors that name the function and the argument, and the checks that turn an engine refusal
// into a script error at the line of the call.

#include "Rendara/Rendara.h"
#include "Rendara/Script/Syntax.h"
#include "Rendara/Script/Value.h"

#include <cstddef>
#include <string>
#include <vector>

namespace rendara::script {

// Numbers handed to the engine's geometry and state calls: ten kilometres is beyond any sheet,
// and keeps pixel arithmetic in the engine finite.
inline constexpr double kMaxMagnitude = 1.0e7;

const char* KindName(ValueKind kind);

// The engine's text for the call that just failed.
std::string EngineError();
// A failed engine call (0 or null) stops the run with the engine's text.
void Check(int ok, int line);
RD_gob CheckGob(RD_gob gob, int line);

// An array index for a message: the number, or "too large".
std::string FormatIndex(double index);

class CallArgs {
public:
    CallArgs(const Expr& call, std::vector<Value>& values) : call_(call), values_(values) {}

    const std::string& Name() const { return call_.text; }
    int Line() const { return call_.line; }
    std::size_t Count() const { return values_.size(); }
    void ExpectCount(std::size_t n) const;
    const Value& At(std::size_t i) const { return values_[i]; }
    std::vector<Value>& Values() const { return values_; }

    // A number within ±kMaxMagnitude.
    double Number(std::size_t i) const;
    double NonNegative(std::size_t i) const;
    int Integer(std::size_t i) const;
    const std::string& Text(std::size_t i) const;
    RD_gob Gob(std::size_t i) const;
    const Value& Expect(std::size_t i, ValueKind kind) const;
    // A matrix given as its first `numbers` values (a, b, c, d, tx, ty) or as one struct
    // ("[struct a=1,tx=5]"), whose absent fields keep what m holds.
    void Matrix(std::size_t numbers, double m[6]) const;

    [[noreturn]] void Fail(const std::string& message) const;

private:
    const Expr& call_;
    std::vector<Value>& values_;
};

} // namespace rendara::script
