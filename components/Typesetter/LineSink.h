#pragma once

#include <cstddef>
#include <span>

class BaselinePath;
class BoxItem;

// Where laid-out lines go: lines with their baseline, words, and letters as parameters along
// the baseline. The line's extent is its highest top and lowest bottom over its words.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void AddLine(const BaselinePath& baseline) = 0;
    virtual void BeginWord() = 0;
    virtual void AddLetter(const BoxItem& letter, double parameter) = 0;
    // The letters of the word just begun, each at its parameter, as AddLetter one by one.
    virtual void AddLetters(std::span<const BoxItem* const> letters,
                            std::span<const double> parameters) {
        for (size_t i = 0; i < letters.size(); ++i) {
            AddLetter(*letters[i], parameters[i]);
        }
    }
    virtual void EndWord(double parameter) = 0;
    virtual void SetLineExtent(double top, double bottom) = 0;
    // How many words follow the line just added: room can be made for them at once.
    virtual void ExpectWords(size_t count) { (void)count; }
};

// Shared by the sections of one segment while they are laid out in turn: the sections make one
// line, added with its first word.
struct LineLayoutState {
    bool lineToAdd = true;
    double parameter = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};
