#include "FileStorage/FileNameRecord.h"

#include "Utility/UT_Paths.h"
#include "Utility/UT_StreamHelpers.h"

namespace {

// A relative path names the same file with or without its leading separator, and a name read is
// held below the roots with one: a path stored at the reader's limit without it comes back a
// byte longer. Written with the separator, the reader would cut that path's last byte, so a
// path that only the separator takes past the limit is written without it.
std::string_view StoredForm(std::string_view path, bool relative) {
    if (relative && path.size() == UT_ReadStringLimit + 1 && path.front() == kPathSeparator) {
        path.remove_prefix(1);
    }
    return path;
}

void WriteRecord(coll::BinaryOutStream& stream, const FileName& stored) {
    stream.Put(kFileNameRecordVersion);
    WriteString(stream, StoredForm(stored.ContainerPath(), stored.IsRelative()));
    WriteString(stream, stored.InnerPath());
    WriteString(stream, StoredForm(stored.PlainPath(), stored.IsRelative()));
    stream.Put(static_cast<int32_t>(stored.IsRelative() ? 1 : 0));
    WriteString(stream, stored.AuxText());
    stream.Put(stored.AuxNumber());
}

} // namespace

coll::BinaryOutStream& WriteFileName(coll::BinaryOutStream& stream, const FileName& name) {
    // Most names a book writes are stored as they stand (a stream's inner path, or no search
    // roots to be relative to): written with no copy, since a reference of every page item
    // writes one.
    const bool noRoots = SearchRoots().Count() == 0;
    const bool staysAsItIs =
        name.IsRelative() || name.IsEmpty() || noRoots || !name.InnerPath().empty();
    if (staysAsItIs && !(name.IsRelative() && noRoots && !name.CachedFullPath().empty())) {
        WriteRecord(stream, name);
        return stream;
    }
    FileName stored(name);
    stored.MakeRelative();
    if (stored.IsRelative() && noRoots && !name.CachedFullPath().empty()) {
        stored = FileName(name.CachedFullPath());
        stored.SetAuxText(name.AuxText());
        stored.SetAuxNumber(name.AuxNumber());
    }
    WriteRecord(stream, stored);
    return stream;
}

coll::BinaryInStream& ReadFileName(coll::BinaryInStream& stream, FileName& name) {
    // Every reference of a book's objects reads a name; the texts are read into room kept from
    // the names before, so that only the name itself takes memory for them.
    thread_local std::string container;
    thread_local std::string inner;
    thread_local std::string plain;
    thread_local std::string auxText;
    int32_t version = 0;
    int32_t relative = 0;
    stream.Get(version);
    ReadString(stream, container);
    ReadString(stream, inner);
    ReadString(stream, plain);
    stream.Get(relative);
    auxText.clear();
    int32_t auxNumber = 0;
    if (version >= 2) {
        ReadString(stream, auxText);
        stream.Get(auxNumber);
    }
    if (!stream.Good()) {
        return stream;
    }
    name.SetParts(container, inner, plain, relative != 0);
    name.MakeRelative();
    name.SetAuxText(auxText);
    name.SetAuxNumber(auxNumber);
    return stream;
}

coll::BinaryInStream& ReadFileNameParts(coll::BinaryInStream& stream, FileName& name) {
    std::string container;
    std::string inner;
    std::string plain;
    ReadString(stream, container);
    ReadString(stream, inner);
    ReadString(stream, plain);
    if (stream.Good()) {
        name.SetParts(container, inner, plain, false);
    }
    return stream;
}
