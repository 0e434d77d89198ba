#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The bytes the RTF reader reads: a file or a block of memory, read from the start, one byte at
// a time, and rewound to the start.
class RtfInput {
public:
    static constexpr int kEnd = -1;

    virtual ~RtfInput() = default;
    // The next byte (0-255), or kEnd.
    virtual int ReadByte() = 0;
    // Back to the first byte.
    virtual void Rewind() = 0;
};

// Bytes of a file opened for reading; the file closes with the input.
class RtfFileInput : public RtfInput {
public:
    // Null when the file cannot be opened.
    static std::unique_ptr<RtfFileInput> Open(const std::string& path);

    int ReadByte() override;
    void Rewind() override;

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    explicit RtfFileInput(std::FILE* file) : file_(file) {}

    std::unique_ptr<std::FILE, Closer> file_;
};

// Bytes held in memory; the input keeps its own copy.
class RtfMemoryInput : public RtfInput {
public:
    explicit RtfMemoryInput(std::string_view bytes) : bytes_(bytes) {}

    int ReadByte() override;
    void Rewind() override { next_ = 0; }

private:
    std::string bytes_;
    size_t next_ = 0;
};
