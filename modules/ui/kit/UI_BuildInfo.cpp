#include "ui/kit/UI_BuildInfo.h"

std::string UI_StripKeywordSigns(std::string_view text) {
    constexpr size_t kLimit = 199;
    std::string out;
    for (const char c : text) {
        if (out.size() == kLimit) {
            break;
        }
        if (c != '$') {
            out += c;
        }
    }
    return out;
}

std::string UI_BuildRevision() {
    return UI_StripKeywordSigns(ui_build_texts::kRevision);
}

std::string UI_BuildRevisionDate() {
    return UI_StripKeywordSigns(ui_build_texts::kRevisionDate);
}

std::string UI_BuildDate() {
    return std::string(ui_build_texts::kBuildDate);
}

std::string UI_BuildTime() {
    return std::string(ui_build_texts::kBuildTime);
}

std::string UI_BuildFolder() {
    return std::string(ui_build_texts::kBuildFolder);
}

// Like the dates and the folder, the code name and the assertions tell of this build: the
// program's own code name, and whether its assertions are compiled in.
std::string UI_BuildCodeName() {
    return "QUILL";
}

std::string UI_BuildNumber() {
    return "0";
}

std::string UI_BuildAssertions() {
#ifdef NDEBUG
    return "no asserts";
#else
    return "asserts";
#endif
}

std::string UI_BuildPlatform() {
    return std::string(ui_build_texts::kPlatform);
}
