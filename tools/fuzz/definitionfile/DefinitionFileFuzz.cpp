// Loads arbitrary bytes as a function-definition file into a table that already holds a
// definition. A file that is not read leaves the table as it was; every definition taken in
// parses in the engine and is whole; the table writes, reads back and writes the same bytes; a
// second load of the same file gives the same table and the same messages.

#include "Book/Tables/FunctionDefinitionReader.h"
#include "BookFuzzing.h"
#include "Collections/MemoryStreamBuf.h"
#include "Rendara/ScriptParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// One file for the whole run, rewritten for every input and removed at exit.
class InputFile {
public:
    InputFile() {
        char pattern[] = "/tmp/qm-definitions-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) {
            std::abort();
        }
        close(fd);
        path_ = pattern;
    }
    ~InputFile() { unlink(path_.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& Write(const uint8_t* data, size_t size) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            std::abort();
        }
        return path_;
    }

private:
    std::string path_;
};

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

std::string Load(const FileName& name, DefinitionLoadReport& report) {
    FunctionDefinitionTable table;
    Check(table.Add(std::make_unique<FunctionDefinitionRecord>("Before", "kept")).IsOk());
    report = LoadDefinitions(name, table);
    Check(report.read || (table.GetCount() == 1 && table.Find("before") != nullptr));
    Check(report.messages.size() <= DefinitionLoadReport::kMaxMessages + 1);
    for (const auto& [key, record] : table) {
        Check(key == record->GetName());
        if (report.read) {
            const std::string& text = record->GetText();
            Check(!text.empty() && text.back() == '\n');
            rendara::ParseResult parsed;
            Check(rendara::CheckDefinition(text, parsed));
        }
    }
    const std::string bytes = StoredOrAbort(table);
    coll::MemoryBinaryStream in(bytes);
    FunctionDefinitionTable back;
    Check(back.ReadVersioned(in).IsOk());
    Check(back.GetCount() == table.GetCount());
    Check(StoredOrAbort(back) == bytes);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputFile file;
    const FileName name(file.Write(data, size));
    DefinitionLoadReport first;
    DefinitionLoadReport second;
    const std::string bytes = Load(name, first);
    Check(Load(name, second) == bytes);
    Check(first.messages == second.messages && first.added == second.added);
    return 0;
}
