#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The switches the program knows. Each is matched as a whole word: "-TAB" is not "-T", and a
// path such as "/tmp/Agenda.qmb" is a path, never a switch.
enum class UI_Switch {
    Register,        // "-Register": write the desktop files into the user's data folder, end
    Authoring,       // "-A": authoring mode
    Presentation,    // "-T": presentation mode
    LowMemory,       // "-LOMEM": the raised low-memory threshold
    TooLowDiskSpace, // "-TOOLOWDISKSPACE": the larger image-cache limit
    Tab,             // "-TAB": the first argument names a design-browser tab
    Automation,      // "-Automation": started by the automation service
    Embedding,       // "-Embedding": started to serve an embedded object
};

// The name of a switch as written after its dash.
std::string_view UI_SwitchName(UI_Switch which);

// The program's command line, read once at start-up.
//
// A word is a switch when it begins with '-' (or "--"): the rest of the word is its name,
// compared with the names above without regard to case. Every other word is an argument; the
// first one is the book to open (or, with "-TAB", the tab's name), whatever follows it or
// comes between. A lone "--" ends the switches, so that a book whose name begins with '-' can
// be named after it. Empty words are passed over. A switch the program does not know is kept
// aside and ignored.
class UI_CommandLine {
public:
    UI_CommandLine() = default;
    // The words after the program's name.
    explicit UI_CommandLine(std::span<const std::string> words);
    // argv as main receives it; argv[0], the program's name, is skipped.
    UI_CommandLine(int argc, const char* const* argv);

    bool HasSwitch(UI_Switch which) const;
    // True when the switch of that name (without its dash, any case) was given, known or not.
    bool HasSwitch(std::string_view name) const;

    // The first word that is not a switch; empty when there is none.
    const std::string& GetFirstArgument() const { return firstArgument_; }
    // The words after the first argument that are not switches; the program uses none of them.
    const std::vector<std::string>& GetOtherArguments() const { return otherArguments_; }
    // The switches given that the program does not know, as written (with their dashes).
    const std::vector<std::string>& GetUnknownSwitches() const { return unknownSwitches_; }

private:
    void Read(std::span<const std::string> words);

    std::vector<std::string> switches_; // the names given, folded to lower case
    std::vector<UI_Switch> known_;
    std::string firstArgument_;
    bool hasFirstArgument_ = false;
    std::vector<std::string> otherArguments_;
    std::vector<std::string> unknownSwitches_;
};
