#include "pr/PassThroughLines.h"

#include <string>
#include <vector>

namespace {

// Collects the text of one line and sends it in blocks: a piece is sent as soon as one more
// character would leave no room for the CR LF, so a line that fits ends in a single block.
class LineSender {
public:
    explicit LineSender(const PassThroughEscape& escape) : escape_(escape) {}

    bool Add(char ch) {
        if (piece_.size() == kPassThroughText - 2) {
            if (!Send(piece_)) {
                return false;
            }
            piece_.clear();
        }
        piece_ += ch;
        hasText_ = true;
        return true;
    }

    bool EndLine() {
        const bool sent = !hasText_ || Send(piece_ + "\r\n");
        piece_.clear();
        hasText_ = false;
        return sent;
    }

private:
    bool Send(std::string_view text) {
        block_.assign(
            {static_cast<uint8_t>(text.size() & 0xFF), static_cast<uint8_t>(text.size() >> 8)});
        block_.insert(block_.end(), text.begin(), text.end());
        return escape_(block_);
    }

    const PassThroughEscape& escape_;
    std::string piece_;
    bool hasText_ = false;
    std::vector<uint8_t> block_;
};

} // namespace

bool SendLinesPassThrough(std::istream& script, const PassThroughEscape& escape) {
    std::streambuf* in = script.rdbuf();
    if (in == nullptr) {
        return false;
    }
    using Traits = std::streambuf::traits_type;
    LineSender sender(escape);
    // A CR is held back until the next character tells whether it ends the line.
    bool heldCr = false;
    for (Traits::int_type ch = in->sbumpc(); !Traits::eq_int_type(ch, Traits::eof());
         ch = in->sbumpc()) {
        const char c = Traits::to_char_type(ch);
        if (c == '\n') {
            heldCr = false;
            if (!sender.EndLine()) {
                return false;
            }
            continue;
        }
        if (heldCr && !sender.Add('\r')) {
            return false;
        }
        heldCr = c == '\r';
        if (!heldCr && !sender.Add(c)) {
            return false;
        }
    }
    // The last line may lack its line feed; it is sent all the same.
    if (heldCr && !sender.Add('\r')) {
        return false;
    }
    return sender.EndLine();
}
