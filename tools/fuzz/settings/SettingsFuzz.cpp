// Reads arbitrary bytes as a settings file a person edited. Whatever is read must be written
// back as it was read, every entry must be found again and take any new value exactly, and
// every value a typed reader accepts must come back from its written form.

#include "Utility/UT_Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckValueForms(const std::string& value) {
    if (const auto rect = UT_ParseSettingsRect(value)) {
        Check(UT_ParseSettingsRect(UT_FormatSettingsRect(*rect)) == rect);
    }
    if (const auto point = UT_ParseSettingsPoint(value)) {
        Check(UT_ParseSettingsPoint(UT_FormatSettingsPoint(*point)) == point);
    }
    if (const auto number = UT_ParseSettingsInt(value)) {
        Check(UT_ParseSettingsInt(UT_FormatSettingsInt(*number)) == number);
    }
    if (const auto length = UT_ParseSettingsLength(value)) {
        // One decimal of a millimetre is kept: the written form is stable from the first write.
        const std::string written = UT_FormatSettingsLength(*length);
        const auto again = UT_ParseSettingsLength(written);
        Check(again && UT_FormatSettingsLength(*again) == written);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const UT_Settings settings = UT_Settings::FromText(text);
    const std::string written = settings.Text();
    // Every byte is kept, bad lines too; only a last line break may be added.
    Check(written == text || written == std::string(text) + '\n');
    const UT_Settings reread = UT_Settings::FromText(written);
    Check(reread.Text() == written);
    const std::vector<UT_SettingsEntry> entries = settings.Entries();
    Check(reread.Entries() == entries);

    for (const UT_SettingsEntry& entry : entries) {
        Check(UT_Settings::IsValidSection(entry.section) && UT_Settings::IsValidKey(entry.key));
        Check(settings.Find(entry.section, entry.key) == entry.value);
        CheckValueForms(entry.value);

        // Writing the value it holds changes nothing; a new value, however awkward, comes
        // back exactly and leaves every other entry alone.
        UT_Settings changed = settings;
        Check(changed.SetString(entry.section, entry.key, entry.value));
        Check(changed.Text() == written);
        const std::string awkward = " \"" + entry.value + "\n\\x\t";
        Check(changed.SetString(entry.section, entry.key, awkward));
        const UT_Settings back = UT_Settings::FromText(changed.Text());
        Check(back.Find(entry.section, entry.key) == awkward);
        Check(back.Entries().size() == entries.size());

        changed.Remove(entry.section, entry.key);
        Check(!changed.Find(entry.section, entry.key));
        Check(!UT_Settings::FromText(changed.Text()).Find(entry.section, entry.key));
    }

    // A new section and key reach the end of any file and read back.
    UT_Settings added = settings;
    Check(added.SetString("Fuzz Section", "Fuzz Key", text.substr(0, 64)));
    Check(UT_Settings::FromText(added.Text()).Find("Fuzz Section", "Fuzz Key") ==
          std::string(text.substr(0, 64)));
    return 0;
}
