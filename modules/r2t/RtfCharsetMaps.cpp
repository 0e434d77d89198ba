// The character-set maps of the reader: which standard character each text byte stands for,
// read from the map files of the document's character set.

#include "r2t/ControlWordTable.h"
#include "r2t/RtfCharacters.h"
#include "r2t/RtfReader.h"
#include "r2t/StandardCharacterNames.h"
#include "toknscan/TokenScanner.h"

#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr const char* kReadMap = "RTFReadCharSetMap";
constexpr int32_t kMaxCharValue = 255;
constexpr std::array<const char*, 4> kCharsetNames = {"ansi", "mac", "pc", "pca"};

// Restores the token scanner the map reader replaced, however the reading ends.
class ScannerSwap {
public:
    // The working scanner starts as a copy of the one in force, so only its escapes differ. The
    // destructor also runs when ReaderError throws on a bad line.
    ScannerSwap() {
        TokenScannerCurrent(saved_);
        TokenScanner mine = saved_;
        mine.escapes = "";
        TokenScannerUse(&mine);
    }
    ~ScannerSwap() { TokenScannerUse(&saved_); }
    ScannerSwap(const ScannerSwap&) = delete;
    ScannerSwap& operator=(const ScannerSwap&) = delete;

private:
    TokenScanner saved_;
};

// A value is one character standing for its own code, a decimal number, or a hexadecimal
// number after "0x". Large numbers saturate; anything else is not a value.
std::optional<int64_t> ParseValue(const char* text) {
    const size_t length = std::strlen(text);
    // This test comes before the number forms: "7" is the character with code 55, while "07" and
    // "0x7" are the number 7. "65", "0x41" and "A" all give 65.
    if (length == 1) {
        // The cast keeps bytes from 0x80 up positive, since the value later indexes a map.
        return static_cast<unsigned char>(text[0]);
    }
    int base = 10;
    const char* digits = text;
    if (length > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        digits += 2;
    }
    if (*digits == '\0') {
        return std::nullopt;
    }
    int64_t value = 0;
    for (const char* p = digits; *p != '\0'; ++p) {
        const int digit = base == 16 ? HexDigitValue(*p) : IsDecimalDigit(*p) ? *p - '0' : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        // Capping after each digit keeps the product within 64 bits however long the number is,
        // and lets the caller print the result as an int.
        value = std::min<int64_t>(value * base + digit, std::numeric_limits<int32_t>::max());
    }
    return value;
}

} // namespace

bool RtfReader::RTFReadCharSetMap(const std::string& fileName, int32_t which) {
    // The number indexes maps_ and mapLoaded_, which have two elements each.
    if (which != RtfCharsetMap::General && which != RtfCharsetMap::Symbol) {
        return false;
    }
    CharsetMapEntries& map = maps_[which];
    // A file already read since the last reset or change of opener is copied from mapsRead_
    // without being opened again.
    if (auto read = mapsRead_.find(fileName); read != mapsRead_.end()) {
        map = read->second;
        mapLoaded_[which] = true;
        return true;
    }
    std::unique_ptr<RtfInput> file = opener_ ? opener_(fileName) : nullptr;
    if (file == nullptr) {
        return false;
    }
    // Filled after the file has opened, so a failed open leaves the earlier map intact. Bytes the
    // file does not mention stay at kNothingCharacter.
    map.fill(kNothingCharacter);
    ScannerSwap scanner;

    std::array<char, kRtfBufferSize> line;
    while (ReadMapFileLine(*file, fileName, line)) {
        if (line[0] != '#') {
            ReadMapLine(line.data(), map);
        }
    }
    // Reached when every line was good; a bad line throws before the map is remembered or marked
    // as loaded.
    mapsRead_[fileName] = map;
    mapLoaded_[which] = true;
    return true;
}

bool RtfReader::ReadMapFileLine(RtfInput& file, const std::string& fileName,
                                std::array<char, kRtfBufferSize>& line) {
    int c = file.ReadByte();
    // The end is reported when no byte is left to begin a line, so a last line without a line feed
    // is still returned.
    if (c == RtfInput::kEnd) {
        return false;
    }
    size_t length = 0;
    for (; c != RtfInput::kEnd && c != '\n'; c = file.ReadByte()) {
        // One place is kept for the terminator: 1023 characters fit, and the next one raises the
        // error before it is stored.
        if (length + 1 >= line.size()) {
            ReaderError(RtfErrorSeverity::CharsetMap, "%s: line longer than %zu characters in %s",
                        kReadMap, line.size() - 1, fileName.c_str());
        }
        line[length++] = static_cast<char>(c);
    }
    line[length] = '\0';
    return true;
}

// A line names a standard character and the byte value that stands for it.
void RtfReader::ReadMapLine(char* line, CharsetMapEntries& map) {
    TokenScannerSetLine(line);
    const char* name = TokenScannerNext();
    // A line without a token is skipped rather than reported.
    if (name == nullptr) {
        return;
    }
    const int32_t index = StandardCharacterIndex(name);
    if (index < 0) {
        ReaderError(RtfErrorSeverity::CharsetMap, "%s: unknown character name: %s", kReadMap, name);
    }
    const char* valueText = TokenScannerNext();
    const std::optional<int64_t> value =
        valueText != nullptr ? ParseValue(valueText) : std::nullopt;
    if (!value.has_value()) {
        ReaderError(RtfErrorSeverity::CharsetMap, "%s: malformed charset map line for character %s",
                    kReadMap, name);
    }
    // Numbers that ParseValue capped are still far above 255 and end here too.
    if (*value > kMaxCharValue) {
        ReaderWarning("%s: character value %d for %s too high\n", kReadMap,
                      static_cast<int>(*value), name);
        ReaderError(RtfErrorSeverity::CharsetMap, "maximum value is %d", kMaxCharValue);
    }
    // The value is now 0 to 255. With a name of index 5 and the value "0x41", map[65] becomes 5; a
    // later line for the same value replaces it.
    map[static_cast<size_t>(*value)] = index;
}

void RtfReader::LoadCharsetMaps() {
    // The minor picks the file prefix by its place in kCharsetNames: 1 loads "mac-gen" and then
    // "mac-sym". A minor outside the list leaves the maps as they are.
    const int32_t set = token_.minor;
    if (set < 0 || set >= static_cast<int32_t>(kCharsetNames.size())) {
        return;
    }
    for (const auto& [pattern, which] : {std::pair{"%s-gen", RtfCharsetMap::General},
                                         std::pair{"%s-sym", RtfCharsetMap::Symbol}}) {
        char fileName[kRtfBufferSize];
        std::snprintf(fileName, sizeof fileName, pattern, kCharsetNames[set]);
        if (!RTFReadCharSetMap(fileName, which)) {
            ReaderError(RtfErrorSeverity::CharsetMap, "Cannot find or open charset map file %s.",
                        fileName);
        }
    }
}

int32_t RtfReader::MapTextChar(int32_t byte) {
    // Text can arrive before any character-set word, so the selected map is loaded on first need
    // from the "ansi" files.
    if (!mapLoaded_[selectedMap_]) {
        const bool symbol = selectedMap_ == RtfCharsetMap::Symbol;
        if (!RTFReadCharSetMap(symbol ? "ansi-sym" : "ansi-gen", selectedMap_)) {
            ReaderError(RtfErrorSeverity::CharsetMap,
                        symbol ? "Cannot find or open charset mapping file ansi-sym."
                               : "Cannot find or open charset mapping file ansi-gen.");
        }
    }
    if (byte < 0 || byte > kMaxCharValue) {
        return kNothingCharacter;
    }
    return maps_[selectedMap_][static_cast<size_t>(byte)];
}

void RtfReader::SelectCharsetMap(int32_t which) {
    // Other numbers are ignored, so selectedMap_ stays a valid index for MapTextChar.
    if (which == RtfCharsetMap::General || which == RtfCharsetMap::Symbol) {
        selectedMap_ = which;
    }
}

void RtfReader::ResetCharsetState() {
    loadOnCharsetWord_ = true;
    followFontsAndGroups_ = true;
    // The old entries remain in maps_, but clearing the flags makes MapTextChar load a map again
    // before using it.
    mapLoaded_ = {false, false};
    selectedMap_ = RtfCharsetMap::General;
}
