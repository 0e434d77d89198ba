#include "FileStorage/FileNameRecord.h"

#include "Utility/UT_StreamHelpers.h"

coll::BinaryOutStream& WriteFileName(coll::BinaryOutStream& stream, const FileName& name) {
    FileName stored(name);
    stored.MakeRelative();
    if (stored.IsRelative() && SearchRoots().Count() == 0 && !name.CachedFullPath().empty()) {
        stored = FileName(name.CachedFullPath());
        stored.SetAuxText(name.AuxText());
        stored.SetAuxNumber(name.AuxNumber());
    }
    stream.Put(kFileNameRecordVersion);
    WriteString(stream, stored.ContainerPath());
    WriteString(stream, stored.InnerPath());
    WriteString(stream, stored.PlainPath());
    stream.Put(static_cast<int32_t>(stored.IsRelative() ? 1 : 0));
    WriteString(stream, stored.AuxText());
    stream.Put(stored.AuxNumber());
    return stream;
}

coll::BinaryInStream& ReadFileName(coll::BinaryInStream& stream, FileName& name) {
    int32_t version = 0;
    std::string container;
    std::string inner;
    std::string plain;
    int32_t relative = 0;
    stream.Get(version);
    ReadString(stream, container);
    ReadString(stream, inner);
    ReadString(stream, plain);
    stream.Get(relative);
    std::string auxText;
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
