#pragma once

#include <streambuf>
#include <string>

// The output buffer of a print-job script file: every line feed written becomes CR LF, since
// job files are stored with CR LF line ends. Owns the file descriptor. A failed write fails the
// stream that uses the buffer and every write after it.
class ScriptFileBuffer : public std::streambuf {
public:
    // Takes `fd`, open for writing; -1 makes a buffer that has failed already.
    explicit ScriptFileBuffer(int fd);
    ~ScriptFileBuffer() override;
    ScriptFileBuffer(const ScriptFileBuffer&) = delete;
    ScriptFileBuffer& operator=(const ScriptFileBuffer&) = delete;

    // Writes what is pending and closes the file; true when every write and the close went
    // through.
    bool Close();
    bool Failed() const { return failed_; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    static constexpr std::size_t kFlushAt = 64 * 1024;

    void Append(char ch);
    bool Flush();

    int fd_;
    bool failed_;
    std::string pending_;
};
