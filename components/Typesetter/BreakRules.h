#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A small set of UTF-16 code units kept in the order they were added; adding a code already
// present and removing one that is absent change nothing.
class CharacterSet {
public:
    // Asked for the character before every break: ASCII codes are answered from a bit set.
    bool Contains(char16_t code) const {
        return code < kAsciiBits ? ((ascii_[code / 64] >> (code % 64)) & 1U) != 0
                                 : ContainsBeyondAscii(code);
    }
    void Add(char16_t code);
    void Remove(char16_t code);
    size_t Count() const { return codes_.size(); }

private:
    static constexpr char16_t kAsciiBits = 128;

    bool ContainsBeyondAscii(char16_t code) const;
    void SetAscii(char16_t code, bool in);

    std::vector<char16_t> codes_;
    std::array<uint64_t, kAsciiBits / 64> ascii_{};
};

// Whether Japanese line-break rules take part in deciding break opportunities.
enum class JapaneseRules : int32_t { Off = 0, On = 1 };

// What the engine asks, character by character, to find tabs, newlines, spaces and words and to
// decide where a line may break. The plain rules break only before white space; the no-start and
// no-end sets start empty and are kept for the engine to consult.
class BreakRules {
public:
    // Below this the character classes come from a table the rules make once.
    static constexpr char16_t kAsciiEnd = 128;

    BreakRules();
    virtual ~BreakRules() = default;

    bool IsTab(char16_t ch) const { return ch == u'\t'; }
    bool IsNewline(char16_t ch) const { return ch == u'\n'; }
    virtual bool IsWordCharacter(char16_t ch) const;
    // Asked several times for every character the engine reads.
    bool IsSpace(char16_t ch) const {
        return ch < kAsciiEnd ? asciiSpace_[ch] : IsSpaceBeyondAscii(ch);
    }
    // May a line break before ch, with previous the character before it?
    virtual bool MayBreakBetween(char16_t ch, char16_t previous) const;
    bool IsNotSpace(char16_t ch) const { return !IsSpace(ch); }

    bool InNoEndSet(char16_t ch) const { return noEnd_.Contains(ch); }
    bool InNoStartSet(char16_t ch) const { return noStart_.Contains(ch); }
    void AddNoEnd(char16_t ch) { noEnd_.Add(ch); }
    void RemoveNoEnd(char16_t ch) { noEnd_.Remove(ch); }
    void AddNoStart(char16_t ch) { noStart_.Add(ch); }
    void RemoveNoStart(char16_t ch) { noStart_.Remove(ch); }

    void SetJapaneseRules(JapaneseRules rules) { japanese_ = rules; }
    JapaneseRules GetJapaneseRules() const { return japanese_; }

private:
    static bool IsSpaceBeyondAscii(char16_t ch);

    std::array<bool, kAsciiEnd> asciiSpace_{};
    std::array<bool, kAsciiEnd> asciiWordCharacter_{};
    JapaneseRules japanese_ = JapaneseRules::Off;
    CharacterSet noStart_;
    CharacterSet noEnd_;
};
