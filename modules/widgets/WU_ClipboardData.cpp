/*
 * Maps format names to numbers and MIME types, and moves records and drag references in and out of
 * Qt's data objects as bytes. Registration comes first: a name's place in a process-wide list
 * gives its number, which the Make functions turn back into the type they store under.
 * GetDataHandle fetches such bytes again, and RecordFromHandle or GetDragPointer decodes them.
 */
#include "widgets/WU_ClipboardData.h"

#include <QMimeData>

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

namespace {

// Registered formats count up from here, clear of the small numbers of the standard formats.
constexpr uint32_t kFirstPrivateFormat = 0xC000;
constexpr std::string_view kMimePrefix = "application/x-quillmark-";

// A format number is 0xC000 plus an index into this list, so names may be appended but not removed
// or reordered, or numbers already handed out would change meaning.
std::vector<std::string>& FormatNames() {
    static std::vector<std::string> names;
    return names;
}

bool IsNamePart(std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
    });
}

// Splits at the first slash. A second one falls into the second part, where IsNamePart refuses it,
// and "text/" fails on its empty second part.
bool IsFormatName(std::string_view name) {
    const size_t slash = name.find('/');
    if (slash == std::string_view::npos) {
        return IsNamePart(name);
    }
    return IsNamePart(name.substr(0, slash)) && IsNamePart(name.substr(slash + 1));
}

// The type a format travels as: a standard type as it is, a private name under our prefix.
QString MimeTypeOf(const std::string& name) {
    const QString type = QString::fromStdString(name);
    if (name.find('/') != std::string::npos) {
        return type;
    }
    return QString::fromUtf8(kMimePrefix.data(), static_cast<qsizetype>(kMimePrefix.size())) + type;
}

// Putting data under a number never registered is a fault of the caller, not of the data.
QString RegisteredMimeType(uint32_t format) {
    const QString type = WU_ClipboardMimeType(format);
    assert(!type.isEmpty());
    return type;
}

// The span borrows the array's memory, so it must not outlive the array or a change to it.
std::span<const uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

QByteArray ToByteArray(std::span<const uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

} // namespace

uint32_t WU_RegisterClipboardFormat(std::string_view name) {
    if (!IsFormatName(name)) {
        return 0;
    }
    std::vector<std::string>& names = FormatNames();
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        it = names.emplace(names.end(), name);
    }
    // The first name registered gets 0xC000 and the third 0xC002; a repeated name finds its old
    // index.
    return kFirstPrivateFormat + static_cast<uint32_t>(it - names.begin());
}

QString WU_ClipboardMimeType(uint32_t format) {
    const std::vector<std::string>& names = FormatNames();
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller
    // numbers. With two names registered, 0xC001 passes and 0xC002 does not.
    if (format < kFirstPrivateFormat || format - kFirstPrivateFormat >= names.size()) {
        return {};
    }
    return MimeTypeOf(names[format - kFirstPrivateFormat]);
}

void MakeRecordHandle(WU_Record& record, uint32_t format, QMimeData& data) {
    // Stamping must precede the next line, which copies the record's bytes; later changes to the
    // record do not reach the data.
    WU_StampRecord(record);
    data.setData(RegisteredMimeType(format), ToByteArray(record));
}

std::optional<WU_Record> RecordFromHandle(const QByteArray& handle,
                                          const WU_RecordValidator& validate) {
    return WU_RecordFromBytes(Bytes(handle), validate);
}

void MakeDragHandle(void* object, uint32_t tag, uint32_t format, QMimeData& data) {
    const WU_DragPayload payload = WU_DragObjectTable::Instance().Register(object, tag);
    const WU_DragToken token = payload.token;
    // The token is captured by value, since the local payload is long gone when the data is
    // destroyed.
    QObject::connect(&data, &QObject::destroyed,
                     [token] { WU_DragObjectTable::Instance().Revoke(token); });
    data.setData(RegisteredMimeType(format), ToByteArray(payload.Encode()));
}

void* GetDragPointer(const QByteArray& handle, uint32_t tag) {
    return WU_DragObjectTable::Instance().Find(Bytes(handle), tag);
}

std::optional<QByteArray> GetDataHandle(const QMimeData& data, uint32_t format) {
    const QString type = WU_ClipboardMimeType(format);
    if (type.isEmpty() || !data.hasFormat(type)) {
        return std::nullopt;
    }
    return data.data(type);
}
