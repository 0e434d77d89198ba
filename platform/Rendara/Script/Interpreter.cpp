// Items and blocks of a run: definitions, directives, pages and sub-pages, data blocks, and the
// matrix and graphic-state saves that a block must give back when it ends.

#include "Rendara/Script/Interpreter.h"

#include "Rendara/Engine.h"
#include "Rendara/Script/Builtins.h"
#include "Rendara/Script/CallArgs.h"
#include "Rendara/Script/Parser.h"
#include "Rendara/Script/ScriptFailure.h"

#include <filesystem>

namespace rendara::script {

Interpreter::Interpreter(const Limits& limits, std::string sourceName, RunBudget& budget)
    : limits_(limits), sourceName_(std::move(sourceName)), budget_(budget) {
    // The outermost scope, below those that pages and sub-pages push and pop.
    scopes_.emplace_back();
}

Interpreter::~Interpreter() {
    while (!scopes_.empty()) {
        PopScope();
    }
    // A run never leaves saves behind, whether it finished or failed half-way: a clip-art body
    // runs inside its caller's state, and the next script starts from a balanced stack.
    while (gcDepth_ > 0) {
        RD_gc_restore();
        --gcDepth_;
    }
    while (matrixDepth_ > 0) {
        RD_restore_matrix();
        --matrixDepth_;
    }
}

// An item is run before the next is asked for, so the effects of earlier items stand when a later
// one fails.
void Interpreter::RunDocument(std::string_view text) {
    Parser parser(text, limits_, SourceKind::Script);
    Item item;
    while (parser.Next(item)) {
        RunItem(item);
    }
}

// Returns what the body's page variable holds at the end, or an empty reference when that is no
// graphic object. The block and scope opened here are not closed here: the destructor drops the
// scope and gives back outstanding saves.
GobRef Interpreter::RunFragment(std::string_view text) {
    // A clip-art document starts with lines up to its "#dim" header; the body follows it. A
    // text without the header is all body.
    int firstLine = 1;
    int lineNumber = 1;
    for (std::size_t pos = 0; pos < text.size(); ++lineNumber) {
        const std::size_t end = text.find('\n', pos);
        // pos is below the size, so substr cannot throw; near the end it gives fewer than five
        // characters, which do not match.
        if (text.substr(pos, 5) == "#dim ") {
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            firstLine = lineNumber + 1;
            break;
        }
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    BeginBlock(BlockKind::Fragment);
    OpenPageScope();
    Parser parser(text, limits_, SourceKind::Body, firstLine);
    Item item;
    while (parser.Next(item)) {
        RunItem(item);
    }
    Value* page = Lookup("page");
    return page != nullptr && page->kind == ValueKind::Gob ? page->gob : GobRef();
}

void Interpreter::Step(int line) {
    // Counted before the test: with maxSteps at 100, the 101st step fails. The text built-in adds
    // its glyphs to the same count without testing it, so a long run is caught at the next step.
    if (++budget_.steps > limits_.maxSteps) {
        throw ScriptFailure(line, "script does more than " + std::to_string(limits_.maxSteps) +
                                      " steps of work");
    }
}

// The present depths become the block's floor: RestoreMatrix and RestoreGc refuse to go below
// them, and EndBlockSaves unwinds to them.
void Interpreter::BeginBlock(BlockKind kind) {
    blocks_.push_back({kind, matrixDepth_, gcDepth_});
}

// Begun at matrix depth 2 and now at 5, a block gets three restores. Engine results are ignored so
// that the unwinding runs to its end. A block must be open, as back() on an empty list is
// undefined.
void Interpreter::EndBlockSaves() {
    const Block& block = blocks_.back();
    while (gcDepth_ > block.gcBase) {
        RD_gc_restore();
        --gcDepth_;
    }
    while (matrixDepth_ > block.matrixBase) {
        RD_restore_matrix();
        --matrixDepth_;
    }
    blocks_.pop_back();
}

// Both names start as empty objects, so a page that assigns neither can still be rendered. The
// budget is charged before the move, while size() still counts the two.
void Interpreter::OpenPageScope() {
    Scope scope;
    scope["page"] = Value::Gob(CheckGob(RD_empty(), 0));
    scope["subpage"] = Value::Gob(CheckGob(RD_empty(), 0));
    budget_.liveVariables += static_cast<std::int64_t>(scope.size());
    scopes_.push_back(std::move(scope));
}

// page is an ordinary scope variable, so its kind is tested here and not assumed.
RD_gob Interpreter::PageObject(int line) {
    Value* page = Lookup("page");
    if (page == nullptr || page->kind != ValueKind::Gob) {
        throw ScriptFailure(line, "page does not hold a graphic object");
    }
    return page->gob.Get();
}

// The failure is built for its text and not thrown, so a warning reads like an error while the run
// goes on.
void Interpreter::Warn(int line, const std::string& what) const {
    rendara::Warn(ScriptFailure(line, what).Text());
}

void Interpreter::Define(const Item& item) {
    const FunctionDef& def = *item.function;
    // Definition files come with books; one whose name is a built-in's cannot replace it, and
    // the page goes on without it.
    if (FindBuiltin(def.name) != nullptr) {
        Warn(item.line, def.name + " is a built-in function; this definition is left out");
        leftOutDefinitions_[def.name] = def.params.size();
        return;
    }
    // A new name counts against the limit; redefining a known one still works when the table is
    // full.
    if (functions_.count(def.name) == 0 && functions_.size() == limits_.maxFunctions) {
        throw ScriptFailure(item.line, "script defines more than " +
                                           std::to_string(limits_.maxFunctions) + " functions");
    }
    // The renderer writes a definition each time it uses it: a later one replaces it.
    std::shared_ptr<const FunctionDef>& slot = functions_[def.name];
    // A new name has just been given an empty slot and counts 0. A redefinition first takes its
    // old body off the total: 100 statements, less 30 old, plus 50 new, makes 120.
    const std::size_t old = slot ? slot->body.size() : 0;
    if (functionStatements_ - old + def.body.size() > limits_.maxDefinitionStatements) {
        if (!slot) {
            // Takes back the empty slot, which would otherwise stay as a name with a null
            // definition. A refused redefinition keeps its old body.
            functions_.erase(def.name);
        }
        throw ScriptFailure(item.line, "function definitions hold more than " +
                                           std::to_string(limits_.maxDefinitionStatements) +
                                           " statements");
    }
    functionStatements_ = functionStatements_ - old + def.body.size();
    slot = item.function;
}

void Interpreter::RunItem(const Item& item) {
    Step(item.line);
    switch (item.kind) {
    case ItemKind::Statement:
        Execute(item.statement);
        break;
    case ItemKind::Function:
        Define(item);
        break;
    case ItemKind::Header:
    case ItemKind::DeviceEnd:
    case ItemKind::DeviceClassEnd:
        break;
    case ItemKind::DeviceBegin:
        deviceName_ = item.name;
        break;
    case ItemKind::DeviceClassBegin:
        deviceClassName_ = item.name;
        break;
    case ItemKind::DocumentBegin:
        // With neither a device nor a device class named, no document is opened and the depths
        // must stand, since the engine's stacks are untouched. When both are named, the device is
        // used.
        if (!deviceName_.empty() || !deviceClassName_.empty()) {
            // Opening a document starts the engine's state and stacks afresh.
            matrixDepth_ = 0;
            gcDepth_ = 0;
        }
        if (!deviceName_.empty()) {
            Check(RD_device(deviceName_.c_str(), 0, item.box[0], item.box[1], item.box[2],
                            item.box[3]),
                  item.line);
            documentOpen_ = true;
        } else if (!deviceClassName_.empty()) {
            Check(RD_device_class(deviceClassName_.c_str(), item.box[0], item.box[1], item.box[2],
                                  item.box[3]),
                  item.line);
            documentOpen_ = true;
        }
        break;
    case ItemKind::DocumentEnd:
        if (documentOpen_) {
            // Cleared before the call, so a failing end is not tried again by a later item.
            documentOpen_ = false;
            Check(RD_end_document(), item.line);
        }
        break;
    case ItemKind::PageBegin:
        BeginBlock(BlockKind::Page);
        OpenPageScope();
        break;
    case ItemKind::PageEnd: {
        // Read before PopScope drops the page variable. The result is tested last, so that saves,
        // scope and objects are given back even when the render fails.
        const int ok = RD_render(PageObject(item.line));
        EndBlockSaves();
        PopScope();
        // The finished page's objects are no longer needed; variables that outlive the page
        // hold references of their own.
        RD_release_objects();
        Check(ok, item.line);
        break;
    }
    case ItemKind::SubpageBegin:
        // Saved before BeginBlock, so both saves lie below the sub-page's floor and its body
        // cannot restore them: entered at depth 2, the floor is 3.
        SaveMatrix(item.line);
        SaveGc(item.line);
        BeginBlock(BlockKind::Subpage);
        OpenPageScope();
        break;
    case ItemKind::SubpageEnd: {
        // Built while the inner scope still stands, as PageObject must find the sub-page's own
        // page variable.
        Value result = Value::Gob(CheckGob(RD_subpage(PageObject(item.line)), item.line));
        EndBlockSaves();
        PopScope();
        // The sub-page's block is gone by now, so these two restores are measured against the
        // surrounding block and reach the saves made at its start.
        RestoreGc(item.line);
        RestoreMatrix(item.line);
        // With the inner scope popped, this finds the surrounding subpage variable, which is how
        // the result reaches the outer page.
        Value* subpage = Lookup("subpage");
        if (subpage != nullptr) {
            *subpage = std::move(result);
        }
        break;
    }
    case ItemKind::Data:
        if (pendingLocalFile_.empty()) {
            throw ScriptFailure(item.line, "data block without load_local_file before it");
        }
        // The total is not lowered when a block replaces one of the same name. With maxDataBytes
        // at 1000, all blocks together may hold 4000.
        localFileBytes_ += item.data.size();
        if (localFileBytes_ > 4 * limits_.maxDataBytes) {
            throw ScriptFailure(item.line, "data blocks hold too many bytes");
        }
        localFiles_[pendingLocalFile_] = item.data;
        // One load_local_file covers one data block; the next block needs its own.
        pendingLocalFile_.clear();
        break;
    }
}
void Interpreter::SaveMatrix(int line) {
    if (matrixDepth_ >= limits_.maxSaveDepth) {
        throw ScriptFailure(line, "more than " + std::to_string(limits_.maxSaveDepth) +
                                      " matrix saves are outstanding");
    }
    // The count rises after the engine has agreed, so a refused save is not restored later.
    Check(RD_save_matrix(), line);
    ++matrixDepth_;
}

void Interpreter::SaveGc(int line) {
    if (gcDepth_ >= limits_.maxSaveDepth) {
        throw ScriptFailure(line, "more than " + std::to_string(limits_.maxSaveDepth) +
                                      " graphic-state saves are outstanding");
    }
    Check(RD_gc_save(), line);
    ++gcDepth_;
}

void Interpreter::RestoreMatrix(int line) {
    // Outside a block the floor is 0; inside one it is the depth at which the block began.
    if (matrixDepth_ <= (blocks_.empty() ? 0 : blocks_.back().matrixBase)) {
        throw ScriptFailure(line, "restore_matrix without save_matrix");
    }
    Check(RD_restore_matrix(), line);
    --matrixDepth_;
}

void Interpreter::RestoreGc(int line) {
    if (gcDepth_ <= (blocks_.empty() ? 0 : blocks_.back().gcBase)) {
        throw ScriptFailure(line, "gc_restore without gc_save");
    }
    Check(RD_gc_restore(), line);
    --gcDepth_;
}

// An absolute path is returned as given. A relative one is joined to the script's folder:
// img/a.png in a script at /docs/page becomes /docs/img/a.png.
std::string Interpreter::ResolvePath(const std::string& path, int line) const {
    namespace fs = std::filesystem;
    if (path.empty()) {
        throw ScriptFailure(line, "file name is empty");
    }
    const fs::path given(path);
    if (given.is_absolute()) {
        return path;
    }
    if (sourceName_.empty()) {
        throw ScriptFailure(line, "relative file name " + path +
                                      " in a script from memory; give a full path");
    }
    // Whole parts are compared, so a..b.png passes, while img/../a.png is refused although it
    // would end up inside the folder.
    for (const fs::path& part : given) {
        if (part == "..") {
            throw ScriptFailure(line, "file name " + path + " leaves the script's folder");
        }
    }
    return (fs::path(sourceName_).parent_path() / given).string();
}

} // namespace rendara::script
