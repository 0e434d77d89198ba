#pragma once

#include "ui/document/UI_ContentReaders.h"

#include <Qt>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Image;
class QByteArray;
class QMimeData;
class Text;

// Turning dropped and pasted data and chosen files into images and texts, for the workspace
// icons, the frame boxes, the page views and the text browser alike.
//
// Objects of the program's private formats are taken only during one of its own drags, and
// always as a copy: the dragged object stays with its source whatever the drop does, and the
// source decides what a move means for it.

// A kind of picture file the program takes: its extension (upper case, with the dot) and the
// numbered string that names the kind in the file chooser (two extensions of one kind share it).
struct UI_ImageFileKind {
    std::string_view extension;
    uint32_t nameId;
};
// Every picture kind a frame, the workspace and the file choosers take, in the order the
// refusal message and the chooser name them: exactly the kinds the engine draws. FlashPix
// pictures are measured but drawn as nothing, and ".TIFF" is no extension of the program's.
inline constexpr std::array<UI_ImageFileKind, 8> kImageFileKinds{{
    {".TIF", 10203},
    {".RDD", 10207},
    {".PCD", 10205},
    {".BMP", 10204},
    {".WMF", 10206},
    {".PNG", 10213},
    {".JPG", 10214},
    {".JPEG", 10214},
}};
// The text files the program takes, by extension (compared without case, with the dot).
inline constexpr std::array<std::string_view, 2> kTextExtensions{".TXT", ".RTF"};

bool IsSupportedImageFile(std::string_view path);
bool IsTextFile(std::string_view path);
// The extensions joined with ", ", for messages.
std::string SupportedImageExtensionsText();
std::string TextExtensionsText();
// The name and extension of a path: what follows its last '/'.
std::string FileLabel(std::string_view path);

// The whole paths of the local files a drop or paste names in its URI list ("file:" URLs
// only; other URLs and anything that is no URI list give nothing).
std::vector<std::string> DroppedFilePaths(const QMimeData& data);
// The data of a drop with the files its drag named as it came in: another program's data may
// no longer be readable once it lets go. When the dropped data no longer names files, `held`
// takes `files` and is what is returned; otherwise the dropped data.
const QMimeData& UI_DropDataWithFiles(const QMimeData& dropped,
                                      const std::vector<std::string>& files, QMimeData& held);
// What a drop target answers its source for the effect it chose: a drop naming files never
// moves, since a file manager told so deletes the file the program was to read, and the effect
// must be one the source allows (none otherwise).
Qt::DropAction UI_AnsweredDropEffect(Qt::DropAction effect, const QMimeData& data,
                                     Qt::DropActions possible);
// The first dropped file when it is a supported image file, or a text file.
std::optional<std::string> GetDroppedImageFile(const QMimeData& data);
std::optional<std::string> GetDroppedTextFile(const QMimeData& data);

// A new image of a supported image file; null for any other path. The file's folder becomes a
// search root when no root holds the file, so that a book keeping the image finds it again.
std::unique_ptr<Image> ImageFromFile(const std::string& path);
// The first of: a copy of the private image (during our own drag), an image of a checked image
// description, an image of the first dropped file (one that is gone or that its kind's reader
// cannot measure is refused with message 10049). TIFF data alone is refused with a message.
std::unique_ptr<Image> ImageFromData(const QMimeData& data, Qt::DropAction effect);
// Whether ImageFromData could find an image in the data.
bool OffersImage(const QMimeData& data);

// The first of: a copy of the private text (during our own drag); RTF read in memory, unless
// no RTF is offered or the locale is Japanese; then the first dropped file when it is a text
// file; then plain text, unless the data names files (its plain text is then their names).
std::unique_ptr<Text> ImportTextFile(const QMimeData& data, Qt::DropAction effect);
// Whether ImportTextFile could find a text in the data.
bool OffersText(const QMimeData& data);

// A text file read by its extension: ".TXT" as plain text, ".RTF" by the RTF reader (whose
// errors are shown); null for other extensions and files that cannot be read.
std::unique_ptr<Text> TextFromFile(const std::string& path);
// A plain text file read whole, up to its first zero byte. A file that cannot be opened as a
// regular file (missing, unreadable, a folder, a pipe or a device) is reported with message
// 10049 and gives null.
std::unique_ptr<Text> TextFromPlainFile(const std::string& path);
// The text of a clipboard's plain-text bytes.
std::unique_ptr<Text> TextFromGlobal(const QByteArray& bytes);

// Ask the user for an image or a text file to import, with the filters of the kinds above.
std::optional<std::string> AskImageFileName();
std::optional<std::string> AskTextFileName();
// Ask the user for the TIFF file a scan is to be written to.
std::optional<std::string> AskScanFileName();
