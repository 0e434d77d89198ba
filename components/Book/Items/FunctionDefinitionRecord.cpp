/*
 * Keeps and stores one function definition under a folded name. The constructor and Read fold
 * through the same function that FoldName offers for lookups, so stored and requested names meet
 * in one form. Both directions of storage hold the text to the same limit.
 */
#include "Book/Items/FunctionDefinitionRecord.h"

#include "Book/BookStreamStatus.h"
#include "Utility/UT_StreamHelpers.h"

#include <cstdint>

std::string FoldFunctionName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

std::string FunctionDefinitionRecord::FoldName(std::string_view name) {
    return FoldFunctionName(name);
}

FunctionDefinitionRecord::FunctionDefinitionRecord(std::string_view name, std::string_view text)
    : name_(FoldFunctionName(name)), text_(text) {}

UT_TypedError FunctionDefinitionRecord::Read(coll::BinaryInStream& in) {
    std::string name;
    ReadString(in, name);
    int32_t length = 0;
    in.Get(length);
    // A negative or oversized length is damage: the stream stops here.
    if (in.Good() && (length < 0 || static_cast<size_t>(length) > kMaxTextBytes)) {
        // Failing the stream makes the check below return before either member changes; a stored
        // length of -1 ends this way.
        in.SetState(coll::BinaryStreamState::FailBit);
    }
    std::string text;
    in.GetString(text, static_cast<size_t>(length));
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    name_ = FoldFunctionName(name);
    text_ = std::move(text);
    return UT_TypedError::Ok();
}

UT_TypedError FunctionDefinitionRecord::Write(coll::BinaryOutStream& out, bool) {
    if (text_.size() > kMaxTextBytes) {
        // The failure is set on the stream instead of returned here, and the final status reports
        // it.
        out.SetState(coll::BinaryStreamState::FailBit);
    }
    WriteString(out, name_);
    WriteCounted(out, text_);
    return BookStreamStatus(out);
}
