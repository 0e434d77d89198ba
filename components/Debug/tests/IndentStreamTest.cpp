/*
 * Checks how text written to an IndentStream is cut, indented, filtered and handed on. The table
 * test records every piece the line sink receives, so it also pins down where the cuts fall and
 * that the spaces arrive as a piece of their own. The other tests compare joined text, the
 * attached stream's content, or a stream with a different kind of buffer.
 */
#include "Debug/IndentStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

std::string Spaces(size_t count) {
    return std::string(count, ' ');
}

TEST(IndentStream, Pieces) {
    struct Case {
        const char* name;
        std::function<void(IndentStream&)> write;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a line and the start of the next",
         [](IndentStream& s) {
             s << "a\nb"
               << "c";
         },
         {"a\n", "b", "c"}},
        {"indent above the largest",
         [](IndentStream& s) { IncreaseIndent(s, 200) << "x\ny\n"; },
         {Spaces(128), "x\n", Spaces(128), "y\n"}},
        {"level above the limit drops the text",
         [](IndentStream& s) {
             IndentStreamBuf::Filter filter;
             // The limit of 1 is below the level of 2, so the text is blocked. It is discarded by
             // the sync that ends the write, so restoring the default filter afterwards cannot
             // bring it back.
             filter.limit = 1;
             filter.level = 2;
             s.Buffer().SetFilter(filter);
             s << "dropped\n";
             s.Buffer().SetFilter(IndentStreamBuf::Filter());
             s << "kept";
         },
         {"kept"}},
        {"category outside the mask",
         [](IndentStream& s) {
             IndentStreamBuf::Filter filter;
             // The default category 16 shares no bit with mask 1, so 16 & 1 is 0 and nothing
             // passes.
             filter.categoryMask = 1;
             s.Buffer().SetFilter(filter);
             s << "dropped\n";
         },
         {}},
        {"empty write", [](IndentStream& s) { s << ""; }, {}},
        {"stored indent is not clamped",
         [](IndentStream& s) {
             // The stored indent reaches 140 and prints as 128; taking 20 away gives 120, not 108.
             IncreaseIndent(s, 120);
             IncreaseIndent(s, 20) << "a\n";
             DecreaseIndent(s, 20) << "b\n";
         },
         {Spaces(128), "a\n", Spaces(120), "b\n"}},
        {"below zero",
         [](IndentStream& s) {
             // The stored indent is -2, printed as none; adding 4 gives 2.
             DecreaseIndent(s, 2) << "a\n";
             IncreaseIndent(s, 4) << "b\n";
         },
         {"a\n", Spaces(2), "b\n"}},
        {"raised in the middle of a line",
         [](IndentStream& s) {
             // "a" has already begun the line, so "b" follows without spaces and the new indent
             // first shows before "c".
             s << "a";
             IncreaseIndent(s, 4) << "b\nc";
         },
         {"a", "b\n", Spaces(4), "c"}},
        {"saturates instead of wrapping",
         [](IndentStream& s) {
             IncreaseIndent(s, INT32_MAX);
             IncreaseIndent(s, INT32_MAX) << "a\n";
             // Negating INT32_MIN needs 64 bits: the delta becomes +2147483648, so this call
             // raises the indent, which is already at its maximum and stays there.
             DecreaseIndent(s, INT32_MIN) << "b\n";
         },
         {Spaces(128), "a\n", Spaces(128), "b\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the stream so that it is still alive when the stream's destructor
        // flushes into the sink. A new stream for each case keeps indent and filter from carrying
        // over.
        Pieces pieces;
        IndentStream stream;
        stream.Buffer().SetLineSink([&](std::string_view piece) { pieces.emplace_back(piece); });
        c.write(stream);
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(IndentStream, LongLinesArriveWholeAndIndentedOnce) {
    Pieces pieces;
    IndentStream stream;
    stream.Buffer().SetLineSink([&](std::string_view piece) { pieces.emplace_back(piece); });
    const std::string line(100000, 'x');
    IncreaseIndent(stream, 4) << line << '\n' << "next\n";
    // Where the line is longer than the buffer it arrives in several pieces whose cuts depend on
    // BUFSIZ, so only the joined text is compared.
    std::string joined;
    for (const std::string& piece : pieces)
        joined += piece;
    EXPECT_EQ(joined, Spaces(4) + line + "\n" + Spaces(4) + "next\n");
}

TEST(IndentStream, AttachedStreamWhenEnabled) {
    IndentStream stream;
    auto attached = std::make_unique<std::ostringstream>();
    // The stream takes ownership below; this pointer stays valid as long as the attached stream is
    // neither replaced nor destroyed.
    std::ostringstream* text = attached.get();
    stream.Buffer().AttachStream(std::move(attached));
    // Written while output is disabled, this text is not saved up for the attached stream.
    stream << "off\n";
    stream.Buffer().EnableStreamOutput(true);
    IncreaseIndent(stream, 2) << "on\n";
    EXPECT_EQ(text->str(), "  on\n");
}

TEST(IndentStream, OtherStreamsAreLeftAlone) {
    std::ostringstream plain;
    EXPECT_EQ(&IncreaseIndent(plain, 4), &plain);
    // The buffer is no IndentStreamBuf, so the cast in AddToIndent yields null and the indent
    // request has no effect.
    DecreaseIndent(plain, 4) << "a\nb";
    EXPECT_EQ(plain.str(), "a\nb");
}

} // namespace
