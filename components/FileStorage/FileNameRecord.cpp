#include "FileStorage/FileNameRecord.h"

#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/Storage.h"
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

bool InDocumentContainer(const FileName& name) {
    return !name.IsRelative() && name.ContainerPath() == FileName::kDocumentContainerPath;
}

// Whether the container of `name` is the file the book document holds, which `element` lies in:
// the document's wrapped root reports that file's path as its name. The answer for the last
// container asked is kept: a book's names mostly point into one file, and a name below a search
// root is resolved on disk.
bool IsDocumentFile(const StorageElement& element, const FileName& name) {
    const StorageElement* root = &element;
    while (const Storage* parent = root->GetParent()) {
        root = parent;
    }
    if (root->GetMode() != StorageModeWrapped || root->GetName().empty()) {
        return false;
    }
    thread_local std::string lastRoot;
    thread_local std::string lastContainer;
    thread_local bool lastRelative = false;
    thread_local bool lastAnswer = false;
    if (root->GetName() != lastRoot || name.ContainerPath() != lastContainer ||
        name.IsRelative() != lastRelative) {
        FileName file;
        file.SetParts(name.ContainerPath(), "", "", name.IsRelative());
        lastRoot = root->GetName();
        lastContainer = name.ContainerPath();
        lastRelative = name.IsRelative();
        lastAnswer = file.FullPath() == lastRoot;
    }
    return lastAnswer;
}

// A name that points into the compound file being read is read as the reader names that file.
// The book document holds its own file wrapped, under the container path ".", so a book names
// its own elements by "." wherever the file lies; any other file is opened, and named, by its
// path. A "." read from a file opened by its path therefore names that path, and a book's own
// path, which books stored for their own elements before they used ".", names "." when the
// book is read as the document's file. (A book moved since keeps the path it stored.)
void NameAsTheFileRead(coll::BinaryInStream& stream, FileName& name) {
    if (name.ContainerPath().empty() || name.InnerPath().empty()) {
        return;
    }
    const auto* element = dynamic_cast<const BinaryStorageStream*>(&stream);
    if (element == nullptr || element->GetFileName().ContainerPath().empty()) {
        return;
    }
    const FileName& file = element->GetFileName();
    const bool readAsDocument = InDocumentContainer(file);
    if (InDocumentContainer(name)) {
        if (!readAsDocument) {
            name.SetParts(file.ContainerPath(), name.InnerPath(), "", file.IsRelative());
        }
    } else if (readAsDocument && IsDocumentFile(*element, name)) {
        name.SetParts(FileName::kDocumentContainerPath, name.InnerPath(), "", false);
    }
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
    NameAsTheFileRead(stream, name);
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
        NameAsTheFileRead(stream, name);
    }
    return stream;
}
