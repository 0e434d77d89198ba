/*
 * Takes the box of an engine document from its first marker line, then streams prologue and page
 * body into a script one line at a time. All steps share one forward-only input, so order matters:
 * `WriteEndPage` skips to the page marker, and a prologue not yet copied by `WriteBeginPage` is
 * lost on the way. Clip art bypasses the copying and becomes a load statement built from the
 * file's path. Image references in a page body can be rewritten as the lines pass through.
 */
#include "RendaraUtility/RdDocumentHeader.h"

#include "RendaraUtility/ImagePathMacro.h"
#include "RendaraUtility/RdScriptString.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>

const std::string kRdDocumentMarker = "#[document";
const std::string kRdDimensionMarker = "#dim ";

namespace {

constexpr double kMicrometresPerMillimetre = 1000.0;
constexpr std::string_view kPageMarker = "#[page";
constexpr std::string_view kPageEndMarker = "#]page";
constexpr std::string_view kReferenceHead = "s[";
constexpr std::string_view kReferenceDraw = "]=draw(image(\"";

// A carriage return counts as blank, so a header line with CRLF ending still parses; `getline` has
// already removed the newline.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// Up to four numbers after the marker word, read the same under every locale; reading stops at
// the first one that is missing, malformed or not finite.
std::array<double, 4> HeaderNumbers(std::string_view line) {
    std::array<double, 4> numbers{};
    line = SkipBlanks(line);
    // Drops the marker word whole, whichever of the two it is.
    while (!line.empty() && !IsBlank(line.front())) {
        line.remove_prefix(1);
    }
    for (double& number : numbers) {
        line = SkipBlanks(line);
        // `from_chars` accepts a minus but no leading plus, so the plus is skipped by hand.
        if (!line.empty() && line.front() == '+') {
            line.remove_prefix(1);
        }
        double value = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        // Numbers from here on stay zero: "#dim 10 20 x 40" gives 10, 20, 0, 0.
        if (error != std::errc() || !std::isfinite(value)) {
            break;
        }
        number = value;
        line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    }
    return numbers;
}

// Compares whole components: "a/../b" matches, "a/..b" does not.
bool HasParentComponent(std::string_view path) {
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(pos, end - pos) == "..") {
            return true;
        }
        pos = end + 1;
    }
    return false;
}

} // namespace

RdDocumentHeader::RdDocumentHeader(const FileName& file) : file_(file) {
    Read();
}

// `input` must not be null, since `ReadHeader` dereferences it at once.
RdDocumentHeader::RdDocumentHeader(const FileName& file, std::unique_ptr<std::istream> input)
    : file_(file), input_(std::move(input)) {
    ReadHeader();
}

RdDocumentHeader::~RdDocumentHeader() = default;

void RdDocumentHeader::Read() {
    // A failed open leaves the stream in a failed state, so the first `getline` in `ReadHeader`
    // ends the search with the fields still zero.
    input_ = std::make_unique<std::ifstream>(file_.FullPath(), std::ios::in);
    ReadHeader();
}

// What an earlier read found goes first, so that a document without a header is not taken for
// the one before it.
void RdDocumentHeader::ReadHeader() {
    originX_ = originY_ = width_ = height_ = 0;
    valid_ = 0;
    clipArtForm_ = 0;
    pending_.clear();
    std::string line;
    while (std::getline(*input_, line)) {
        if (line.starts_with(kRdDocumentMarker) || line.starts_with(kRdDimensionMarker)) {
            // Parsing comes before the move, which gives the line away. It is kept because
            // `WriteBeginPage` looks for this same marker as its start.
            ParseHeaderLine(line);
            pending_ = std::move(line);
            return;
        }
    }
}

// The marker alone makes the document valid, even if no number follows. "#dim 10 20 110 70" gives
// origin 10000, 20000 and size 100000 by 50000.
void RdDocumentHeader::ParseHeaderLine(const std::string& line) {
    clipArtForm_ = line.starts_with(kRdDimensionMarker) ? 1 : 0;
    valid_ = 1;
    const auto [x1, y1, x2, y2] = HeaderNumbers(line);
    width_ = (x2 - x1) * kMicrometresPerMillimetre;
    height_ = (y2 - y1) * kMicrometresPerMillimetre;
    originX_ = x1 * kMicrometresPerMillimetre;
    originY_ = y1 * kMicrometresPerMillimetre;
}

// The pending line first, then the document's lines, each whole whatever its length.
bool RdDocumentHeader::NextLine(std::string& line) {
    if (!pending_.empty()) {
        line = std::move(pending_);
        // A moved-from string has no guaranteed content, and the test above relies on empty
        // meaning that nothing is held back.
        pending_.clear();
        return true;
    }
    return input_ && std::getline(*input_, line);
}

int32_t RdDocumentHeader::CopySection(std::ostream& out, std::string_view start,
                                      std::string_view end, RdImageReferences references) {
    bool inside = false;
    std::string line;
    while (NextLine(line)) {
        if (!inside) {
            inside = line.starts_with(start);
            continue;
        }
        if (line.starts_with(end)) {
            // The end marker of one section may be the start of the next: the prologue stops at
            // the page marker that `WriteEndPage` searches for.
            pending_ = std::move(line);
            break;
        }
        // A rewritten line has already been written in full, so copying it too would draw the
        // image twice.
        if (references == RdImageReferences::MakeAbsolute && RewriteImageReference(line, out)) {
            continue;
        }
        out << line << '\n';
    }
    return 1;
}

int32_t RdDocumentHeader::WriteBeginPage(std::ostream& out) {
    if (clipArtForm_ != 0) {
        return 1;
    }
    return CopySection(out, kRdDocumentMarker, kPageMarker, RdImageReferences::AsWritten);
}

int32_t RdDocumentHeader::WriteEndPage(std::ostream& out, RdImageReferences references) {
    if (clipArtForm_ != 0) {
        lastResult_ = WriteLoadClipart(file_, out);
    } else {
        // With the page end marker held back, another call moves on to the next page, if there is
        // one.
        lastResult_ = CopySection(out, kPageMarker, kPageEndMarker, references);
    }
    return lastResult_;
}

int32_t WriteLoadClipart(const FileName& file, std::ostream& out) {
    const std::optional<std::string> path = EscapeScriptString(file.FullPath());
    if (!path) {
        return 0;
    }
    out << "page:=load_clipart(\"" << *path << "\").clipart();\n";
    return 1;
}

// Nothing is written before the line is fully recognised, so on false the caller can still copy it
// unchanged. For `s[3]=draw(image("[image]a.png"));` the index is 3 and the path read is
// "[image]a.png".
bool RewriteImageReference(std::string_view line, std::ostream& out) {
    if (!line.starts_with(kReferenceHead)) {
        return false;
    }
    std::string_view rest = line.substr(kReferenceHead.size());
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        ++digits;
    }
    const std::string_view index = rest.substr(0, digits);
    rest.remove_prefix(digits);
    if (index.empty() || !rest.starts_with(kReferenceDraw)) {
        return false;
    }
    std::size_t end = 0;
    const std::optional<std::string> written =
        ReadScriptString(rest.substr(kReferenceDraw.size()), end);
    if (!written || written->empty()) {
        return false;
    }
    const FileName name = ExpandImagePathMacro(*written);
    std::string path = name.FullPath();
    // Falls back to the text as written: one starting with "/" can still pass the test below, a
    // relative one ends as the empty object.
    if (path.empty()) {
        path = *written;
    }
    out << kReferenceHead << index;
    const std::optional<std::string> escaped = EscapeScriptString(path);
    // Full paths only: the engine would take any other from the script's own folder.
    if (!escaped || !path.starts_with('/') || HasParentComponent(path)) {
        // The index is still assigned, so later uses of that element find an object.
        out << "]=draw(empty());\n";
    } else {
        out << kReferenceDraw << *escaped << "\"));\n";
    }
    return true;
}
