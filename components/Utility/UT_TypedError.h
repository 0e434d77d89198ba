#pragma once

#include <cstdint>

// The status value that almost every operation returns by value. Only the 32-bit type code
// travels: a library error returned into a plain UT_TypedError keeps the base behaviour, so
// callers test IsOk() of the plain value or compare GetType() with a freshly built error.

class UT_Error {
public:
    virtual ~UT_Error();
    virtual bool IsOk() const = 0;
    virtual bool IsValid() const = 0;
};

class [[nodiscard]] UT_TypedError : public UT_Error {
public:
    constexpr explicit UT_TypedError(int32_t type = 0) : type_(type) {}
    UT_TypedError(const UT_TypedError&) = default;
    UT_TypedError& operator=(const UT_TypedError&) = default;

    // Success in the base type: code 0.
    static UT_TypedError Ok() { return UT_TypedError(0); }

    bool IsOk() const override { return type_ == 0; }
    bool IsValid() const override { return true; }
    virtual int32_t GetType() const { return type_; }
    virtual void SetType(int32_t type) { type_ = type; }

    friend bool operator==(const UT_TypedError& a, const UT_TypedError& b) {
        return a.type_ == b.type_;
    }

private:
    int32_t type_;
};

// Error domains are fixed numbers in library order. They never reach a file, but keeping them
// fixed makes type codes the same in every run and every test binary.
namespace UT_ErrorDomain {
inline constexpr uint16_t Book = 1;
inline constexpr uint16_t FileStorage = 2;
inline constexpr uint16_t Graphic = 3;
inline constexpr uint16_t PersistentStorage = 4;
inline constexpr uint16_t Shape = 5;
inline constexpr uint16_t Text = 6;
inline constexpr uint16_t Utility = 7;
inline constexpr uint16_t WindowsUtility = 8;
inline constexpr uint16_t Browsers = 9;
inline constexpr uint16_t Render = 10;
inline constexpr uint16_t TextTranslator = 11;
} // namespace UT_ErrorDomain

constexpr int32_t UT_MakeErrorType(uint16_t domain, uint32_t number) {
    return static_cast<int32_t>((static_cast<uint32_t>(domain) << 16) | (number & 0xFFFFu));
}

// A library error of the five-operation form: its type code is never 0, so no value of it is
// OK; such a library reports success with a plain UT_TypedError of type 0.
template <uint16_t Domain>
class UT_LibraryError : public UT_TypedError {
public:
    static constexpr uint16_t domain = Domain;
    constexpr explicit UT_LibraryError(uint32_t number)
        : UT_TypedError(UT_MakeErrorType(Domain, number)) {}
};

// A library error of the six-operation form: error numbers FirstOk..LastOk mean success and
// number 0 is not valid. The verdicts hold only while the value keeps its own type; once
// returned into a plain UT_TypedError, only type 0 is OK.
template <uint16_t Domain, uint16_t LastOk = 1>
class UT_CodedLibraryError : public UT_TypedError {
public:
    static constexpr uint16_t domain = Domain;
    constexpr explicit UT_CodedLibraryError(uint32_t number)
        : UT_TypedError(UT_MakeErrorType(Domain, number)) {}

    bool IsOk() const override {
        const uint32_t number = Number();
        return number >= 1 && number <= LastOk;
    }
    bool IsValid() const override { return Number() != 0; }
    virtual void SetCode(uint32_t number) { SetType(UT_MakeErrorType(Domain, number)); }

private:
    uint32_t Number() const { return static_cast<uint32_t>(GetType()) - (uint32_t{Domain} << 16); }
};

// Utility's own errors: 1 success, 2 busy (a background task already runs), 3 not run (the
// program is quitting), 4 a failed render without an engine message, 5 stored data that cannot
// be what it claims (a negative count, say), 6 a stream that did not take what was written.
// Numbers 1 and 2 test OK.
class UT_UtilityError : public UT_CodedLibraryError<UT_ErrorDomain::Utility, 2> {
public:
    enum Number : uint32_t {
        Success = 1,
        Busy = 2,
        NotRun = 3,
        RenderFailed = 4,
        BadData = 5,
        WriteFailed = 6,
    };
    constexpr explicit UT_UtilityError(uint32_t number) : UT_CodedLibraryError(number) {}
};
