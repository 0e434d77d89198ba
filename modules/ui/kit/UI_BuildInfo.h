#pragma once

#include <string>
#include <string_view>

// What the build-information and About dialogs tell about this build, fixed when it was
// configured. The revision texts are kept in version-control keyword form ("$Revision: ... $")
// and handed out without their "$" signs.
namespace ui_build_texts {
extern const std::string_view kRevision;
extern const std::string_view kRevisionDate;
extern const std::string_view kBuildDate;
extern const std::string_view kBuildTime;
extern const std::string_view kBuildFolder;
extern const std::string_view kPlatform;
} // namespace ui_build_texts

// The keyword text without its "$" signs, at most 199 characters.
std::string UI_StripKeywordSigns(std::string_view text);

std::string UI_BuildRevision();
std::string UI_BuildRevisionDate();
std::string UI_BuildDate();
std::string UI_BuildTime();
std::string UI_BuildFolder();
std::string UI_BuildCodeName();
std::string UI_BuildNumber();
// "asserts" in a build that checks them, "no asserts" otherwise.
std::string UI_BuildAssertions();
std::string UI_BuildPlatform();
