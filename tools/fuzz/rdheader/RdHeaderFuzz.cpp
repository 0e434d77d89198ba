// Reads an engine document from arbitrary bytes, copies its prologue and page with image paths
// made absolute, and checks that every string the copy wrote itself is one the script reads
// back: a document can never make the rewritten references spill into other statements.

#include "RendaraUtility/RdDocumentHeader.h"
#include "RendaraUtility/RdScriptString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// A rewritten reference is either `s[N]=draw(empty());` or one closed string followed by "));".
void CheckRewritten(std::string_view line) {
    std::ostringstream out;
    if (!RewriteImageReference(line, out)) {
        return;
    }
    const std::string written = out.str();
    const std::size_t open = written.find('"');
    if (open == std::string::npos) {
        if (!written.ends_with("]=draw(empty());\n")) {
            std::abort();
        }
        return;
    }
    std::size_t end = 0;
    const std::string_view rest = std::string_view(written).substr(open + 1);
    if (!ReadScriptString(rest, end) || rest.substr(end) != "));\n") {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool rootsSet = [] {
        UT_StringList roots;
        (void)roots.Append("/nonexistent-fuzz-root");
        SetSearchRoots(roots);
        return true;
    }();
    (void)rootsSet;

    const std::string text(reinterpret_cast<const char*>(data), size);
    RdDocumentHeader header(FileName("/nonexistent-fuzz-root/d.rdd"),
                            std::make_unique<std::istringstream>(text));
    (void)header.OriginX();
    (void)header.Width();
    std::ostringstream out;
    (void)header.WriteBeginPage(out);
    (void)header.WriteEndPage(out, RdImageReferences::MakeAbsolute);

    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        CheckRewritten(line);
    }
    return 0;
}
