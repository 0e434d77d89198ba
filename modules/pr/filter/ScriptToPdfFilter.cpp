// A CUPS filter: engine script in (the file named by the sixth argument, else standard input),
// PDF out on standard output. Arguments as CUPS gives them: job id, user, title, copies,
// options, [file]. The copies are left to the rest of the chain. A job whose "print-color-mode"
// asks for shades of grey is rendered in grey (the program sends its greyscale jobs so). Messages
// go to standard error with the prefixes CUPS reads.

#include "pr/ScriptRender.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileClose>;

// The temporary PDF, removed however the filter ends.
class TempPdf {
public:
    TempPdf() {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder != nullptr && folder[0] == '/' ? folder : "/tmp") +
                "/qmfilterXXXXXX";
        const int fd = mkstemp(path_.data());
        if (fd < 0) {
            path_.clear();
        } else {
            close(fd);
        }
    }
    ~TempPdf() {
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

int Fail(const std::string& text) {
    std::fprintf(stderr, "ERROR: %s\n", text.c_str());
    return 1;
}

// Copies the rendered file to standard output; it must be a PDF, whatever the script asked for.
int CopyPdf(const std::string& path) {
    const FileHandle pdf(std::fopen(path.c_str(), "rb"));
    char block[65536];
    std::size_t n = pdf == nullptr ? 0 : std::fread(block, 1, sizeof block, pdf.get());
    if (n < 5 || std::memcmp(block, "%PDF-", 5) != 0) {
        return Fail("the script made no PDF");
    }
    while (n > 0) {
        if (std::fwrite(block, 1, n, stdout) != n) {
            return Fail("cannot write the PDF");
        }
        n = std::fread(block, 1, sizeof block, pdf.get());
    }
    return std::fflush(stdout) == 0 && std::ferror(pdf.get()) == 0 ? 0
                                                                   : Fail("cannot copy the PDF");
}

// The colours the job's options ask for: grey for the monochrome colour modes.
ScriptColours ColoursOf(const char* optionText) {
    cups_option_t* options = nullptr;
    const int count = cupsParseOptions(optionText, 0, &options);
    const char* mode = cupsGetOption("print-color-mode", count, options);
    const std::string value = mode != nullptr ? mode : "";
    cupsFreeOptions(count, options);
    return value == "monochrome" || value == "process-monochrome" || value == "auto-monochrome" ||
                   value == "bi-level" || value == "process-bi-level"
               ? ScriptColours::Grey
               : ScriptColours::AsDrawn;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return 1;
    }
    FileHandle named;
    if (argc == 7) {
        named.reset(std::fopen(argv[6], "rb"));
        if (named == nullptr) {
            return Fail(std::string("cannot open the script: ") + std::strerror(errno));
        }
    }
    const TempPdf pdf;
    if (pdf.Path().empty()) {
        return Fail("cannot make a temporary file");
    }
    std::string error;
    if (!RenderScriptToFile(named != nullptr ? named.get() : stdin, pdf.Path(),
                            ScriptOutputFormat::Pdf, error, {}, ColoursOf(argv[5]))) {
        return Fail("the script could not be rendered: " + error);
    }
    return CopyPdf(pdf.Path());
}
