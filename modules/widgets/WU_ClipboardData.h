#pragma once

#include "WindowsUtility/WU_ClipboardPayload.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

class QMimeData;

// The application's private clipboard formats and the payloads it carries in them, over Qt's
// data objects (the clipboard's and a drag's QMimeData). A format is a number registered by
// name once per process and travels as the type "application/x-quillmark-<name>"; the bytes
// in it are made and checked by WindowsUtility (WU_ClipboardPayload.h).

// The number of a format, the same for every call with the same name. A private format's name
// is lower-case letters, digits, '.', '-' and '+', so it stays a valid type name; a name with
// one '/' between two such parts is a standard type used as it is ("text/rtf"). Another name
// gives 0.
uint32_t WU_RegisterClipboardFormat(std::string_view name);
// The type a registered format travels as; empty for a number never registered.
QString WU_ClipboardMimeType(uint32_t format);

// Stamps the record with its size and version and puts a copy of it into the data under the
// format, which must be registered.
void MakeRecordHandle(WU_Record& record, uint32_t format, QMimeData& data);
// A new copy of the record the bytes hold (see WU_RecordFromBytes); the image library passes
// its own check of the record's body as the validator.
std::optional<WU_Record> RecordFromHandle(const QByteArray& handle,
                                          const WU_RecordValidator& validate = {});

// Puts a reference to the object into the data under the format. The reference is followed
// only in this process, and only while the data lives: its entry is revoked when the data is
// destroyed. The object's owner revokes it (WU_DragObjectTable::RevokeObject) before the object
// dies, in case the data outlives it.
void MakeDragHandle(void* object, uint32_t tag, uint32_t format, QMimeData& data);
// The object the bytes refer to when they came from this process with this tag and the entry
// still stands; null otherwise.
void* GetDragPointer(const QByteArray& handle, uint32_t tag);

// The bytes the data holds in the format, or none when it does not offer the format.
std::optional<QByteArray> GetDataHandle(const QMimeData& data, uint32_t format);
