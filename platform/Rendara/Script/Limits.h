#pragma once

// Bounds on what one script may ask of the engine. Scripts are outside input (engine documents,
// clip art and definition files come from content and books), so every count that a script
// controls is capped here and exceeding a cap is an ordinary script error.

#include <cstddef>
#include <cstdint>

namespace rendara::script {

struct Limits {
    std::size_t maxScriptBytes = std::size_t{256} << 20;
    // A string holds the advances of a whole glyph run ("12.345 " a letter): 16 MiB takes the
    // engine's longest run of a million glyphs; the text is shared, never copied, between
    // values.
    std::size_t maxStringBytes = std::size_t{16} << 20;
    // A directive line: block openings with a name, "#hex" with its count.
    std::size_t maxDirectiveBytes = 64 * 1024;
    std::size_t maxNameBytes = 256;
    std::size_t maxDataBytes = std::size_t{1} << 20;
    // Parentheses, calls and operators nested inside one expression.
    int maxExpressionDepth = 64;
    // Sub-pages nested inside a page.
    int maxSubpageDepth = 32;
    // User functions calling user functions.
    int maxCallDepth = 32;
    // Clip-art documents loading clip art.
    int maxClipartDepth = 4;
    // Graphic-state and matrix saves outstanding at once.
    int maxSaveDepth = 256;
    std::size_t maxArrayElements = std::size_t{1} << 16;
    std::size_t maxArguments = std::size_t{1} << 16;
    std::size_t maxFunctions = 4096;
    // Statements of one function body, and of all definitions held at once.
    std::size_t maxFunctionStatements = 100000;
    std::size_t maxDefinitionStatements = 200000;
    // Array elements and variables alive at once.
    std::int64_t maxLiveElements = std::int64_t{1} << 20;
    std::int64_t maxLiveVariables = std::int64_t{1} << 16;
    std::size_t maxDashes = 32;
    // Every statement run, every call and every array element built costs one step; the total
    // stops runaway recursion that fans out (each call making two more) long before it hangs.
    std::uint64_t maxSteps = 20'000'000;
};

} // namespace rendara::script
