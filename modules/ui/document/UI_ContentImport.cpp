#include "ui/document/UI_ContentImport.h"

#include "ui/document/UI_DataSource.h"

#include "FileStorage/FileName.h"
#include "FileStorage/SearchRoots.h"
#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Graphic/ImageFileHandler.h"
#include "Text/Text.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_SystemQueries.h"
#include "dwu/ClipboardFormats.h"
#include "dwu/UriList.h"
#include "widgets/WU_ClipboardData.h"

#include <QMimeData>

#include <algorithm>
#include <cctype>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Numbered strings: the TIFF refusal, the RTF reader's error, file reading in the status bar,
// and the names of the file choosers' filters.
constexpr uint32_t kTiffRefused = 10200;
constexpr uint32_t kRtfReaderError = 10201;
constexpr uint32_t kFileNotImported = 10049;
constexpr uint32_t kReadingFile = 10025;
constexpr uint32_t kReady = 10018;
constexpr uint32_t kImageFilesFilter = 10202;
constexpr uint32_t kTiffFilter = 10203;
constexpr uint32_t kTextFilesFilter = 10209;

const QString kPlainTextType = QStringLiteral("text/plain");

// Whether the picture's file is there and its kind's reader can measure it.
bool IsReadableImage(Image& image) {
    ImageFileHandler* handler = image.Handler();
    int32_t a = 0;
    int32_t b = 0;
    double width = 0.0;
    double height = 0.0;
    return handler != nullptr && !image.IsMissing() && handler->GetInfo(a, b, width, height) != 0;
}

// A book names its pictures below the search roots only (a stored path is never opened
// elsewhere), so the folder of a picture the person brings from below no root becomes one:
// the book finds the picture where it lies when it is opened again, as a linked picture is,
// and says so when the file has gone. The roots are kept with the preferences.
void KeepFolderFindable(const std::string& path) {
    FileName found;
    if (ResolveUnderSearchRoots(FileName(path), found).IsOk() && found.FullPath() == path) {
        return;
    }
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    UT_StringList roots = SearchRoots();
    if (!IsSearchRootText(folder) || roots.Count() >= kMaxSearchRootsTried ||
        !roots.Append(folder).IsOk()) {
        return;
    }
    SetSearchRoots(UsableSearchRoots(roots));
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The extension with its dot, upper-cased; empty when the name has none.
std::string ExtensionOf(std::string_view path) {
    const std::string name = FileLabel(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : Upper(std::string_view(name).substr(dot));
}

std::string_view ExtensionText(std::string_view extension) {
    return extension;
}

std::string_view ExtensionText(const UI_ImageFileKind& kind) {
    return kind.extension;
}

template <typename Entry, size_t N>
bool HasExtension(std::string_view path, const std::array<Entry, N>& table) {
    const std::string extension = ExtensionOf(path);
    return std::any_of(table.begin(), table.end(),
                       [&](const Entry& entry) { return ExtensionText(entry) == extension; });
}

template <typename Entry, size_t N>
std::string Joined(const std::array<Entry, N>& table) {
    std::string text;
    for (const Entry& entry : table) {
        text += text.empty() ? "" : ", ";
        text += ExtensionText(entry);
    }
    return text;
}

QString TypeOf(ClipboardFormat format) {
    return WU_ClipboardMimeType(ClipboardFormats()[format]);
}

bool Offers(const QMimeData& data, ClipboardFormat format) {
    const QString type = TypeOf(format);
    return !type.isEmpty() && data.hasFormat(type);
}

// The in-process object of a private format, during one of our own drags only: on the
// clipboard the object may be gone or be another instance's.
template <class T>
const T* PrivateObject(const QMimeData& data, ClipboardFormat format) {
    if (!UI_DataSource::IsDragging()) {
        return nullptr;
    }
    return static_cast<const T*>(GetClipboardObject(data, ClipboardFormats()[format]));
}

// The bytes of a regular file. Opened without blocking, so that a pipe or a device given as a
// file name cannot hang the program, and refused unless it is a plain file.
std::optional<std::string> ReadDataFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        bytes.emplace();
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count < 0) {
                bytes.reset();
                break;
            }
            if (count == 0) {
                break;
            }
            bytes->append(buffer, static_cast<size_t>(count));
        }
    }
    ::close(fd);
    return bytes;
}

std::string StringOr(uint32_t id, std::string_view fallback) {
    return FormatResourceString(id).value_or(std::string(fallback));
}

// "Name (*.a *.b)", the form the file chooser takes.
std::string Filter(uint32_t nameId, const std::vector<std::string>& extensions) {
    std::string filter = StringOr(nameId, "Files") + " (";
    for (const std::string& extension : extensions) {
        filter += filter.back() == '(' ? "*" : " *";
        filter += extension;
    }
    return filter + ")";
}

} // namespace

bool IsSupportedImageFile(std::string_view path) {
    return HasExtension(path, kImageFileKinds);
}

bool IsTextFile(std::string_view path) {
    return HasExtension(path, kTextExtensions);
}

std::string SupportedImageExtensionsText() {
    return Joined(kImageFileKinds);
}

std::string TextExtensionsText() {
    return Joined(kTextExtensions);
}

std::string FileLabel(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::vector<std::string> DroppedFilePaths(const QMimeData& data) {
    const QString type =
        QString::fromLatin1(::kUriListType.data(), static_cast<qsizetype>(::kUriListType.size()));
    if (!data.hasFormat(type)) {
        return {};
    }
    return ReadUriList(data.data(type).toStdString());
}

const QMimeData& UI_DropDataWithFiles(const QMimeData& dropped,
                                      const std::vector<std::string>& files, QMimeData& held) {
    if (files.empty() || !DroppedFilePaths(dropped).empty()) {
        return dropped;
    }
    held.setData(
        QString::fromLatin1(::kUriListType.data(), static_cast<qsizetype>(::kUriListType.size())),
        QByteArray::fromStdString(UriListOf(files)));
    return held;
}

Qt::DropAction UI_AnsweredDropEffect(Qt::DropAction effect, const QMimeData& data,
                                     Qt::DropActions possible) {
    if (effect == Qt::MoveAction && !DroppedFilePaths(data).empty()) {
        effect = Qt::CopyAction;
    }
    return possible.testFlag(effect) ? effect : Qt::IgnoreAction;
}

std::optional<std::string> GetDroppedImageFile(const QMimeData& data) {
    const std::vector<std::string> files = DroppedFilePaths(data);
    if (files.empty() || !IsSupportedImageFile(files.front())) {
        return std::nullopt;
    }
    return files.front();
}

std::optional<std::string> GetDroppedTextFile(const QMimeData& data) {
    const std::vector<std::string> files = DroppedFilePaths(data);
    if (files.empty() || !IsTextFile(files.front())) {
        return std::nullopt;
    }
    return files.front();
}

std::unique_ptr<Image> ImageFromFile(const std::string& path) {
    if (!IsSupportedImageFile(path)) {
        return nullptr;
    }
    KeepFolderFindable(path);
    return std::make_unique<Image>(FileName(path));
}

bool OffersImage(const QMimeData& data) {
    return Offers(data, ClipboardFormat::PrivateImage) ||
           Offers(data, ClipboardFormat::ImageDescription) || Offers(data, ClipboardFormat::Tiff) ||
           GetDroppedImageFile(data).has_value();
}

std::unique_ptr<Image> ImageFromData(const QMimeData& data, Qt::DropAction) {
    if (const Image* image = PrivateObject<Image>(data, ClipboardFormat::PrivateImage)) {
        return std::make_unique<Image>(*image);
    }
    if (Offers(data, ClipboardFormat::ImageDescription)) {
        ImageDescription record;
        if (RecordFromHandle(data.data(TypeOf(ClipboardFormat::ImageDescription)),
                             ImageDescriptionReader(record))) {
            if (auto image = ImageFromDescription(record)) {
                return image;
            }
        }
    }
    if (const std::optional<std::string> file = GetDroppedImageFile(data)) {
        std::unique_ptr<Image> image = ImageFromFile(*file);
        if (image != nullptr && IsReadableImage(*image)) {
            return image;
        }
        // Another program's file that is gone, unreadable or no picture at all: the person is
        // told, where the drop would otherwise end with nothing.
        (void)ShowInfoMessage(kFileNotImported, *file);
        return nullptr;
    }
    if (Offers(data, ClipboardFormat::Tiff)) {
        ShowErrorMessage(kTiffRefused);
    }
    return nullptr;
}

bool OffersText(const QMimeData& data) {
    if (Offers(data, ClipboardFormat::PrivateText)) {
        return true;
    }
    // The plain text of a drop of files is their names.
    const std::vector<std::string> files = DroppedFilePaths(data);
    return files.empty() ? data.hasFormat(kPlainTextType) : IsTextFile(files.front());
}

std::unique_ptr<Text> ImportTextFile(const QMimeData& data, Qt::DropAction) {
    if (const Text* text = PrivateObject<Text>(data, ClipboardFormat::PrivateText)) {
        return std::make_unique<Text>(*text);
    }
    if (Offers(data, ClipboardFormat::RichText) && !IsJapaneseLocale()) {
        std::string error;
        return TextFromRtfBytes(data.data(TypeOf(ClipboardFormat::RichText)).toStdString(), error);
    }
    // A file manager's drop carries the files' names as plain text too: the files decide.
    const std::vector<std::string> files = DroppedFilePaths(data);
    if (!files.empty()) {
        return IsTextFile(files.front()) ? TextFromFile(files.front()) : nullptr;
    }
    if (data.hasFormat(kPlainTextType)) {
        return TextFromGlobal(data.data(kPlainTextType));
    }
    return nullptr;
}

std::unique_ptr<Text> TextFromFile(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    if (extension == ".TXT") {
        return TextFromPlainFile(path);
    }
    if (extension != ".RTF") {
        return nullptr;
    }
    const std::optional<std::string> bytes = ReadDataFile(path);
    if (!bytes) {
        return nullptr;
    }
    ShowStatusMessage(kReadingFile, path);
    std::string error;
    std::unique_ptr<Text> text = TextFromRtf(*bytes, error);
    if (!text) {
        UT_Beep(UT_BeepKind::Warning);
        ShowErrorMessage(kRtfReaderError, error);
    } else {
        // The text keeps the file it came from as its source. The file was found to be a
        // plain file above, so the read cannot wait on a pipe.
        (void)text->ReadFile(path);
    }
    ShowStatusMessage(kReady);
    return text;
}

std::unique_ptr<Text> TextFromPlainFile(const std::string& path) {
    const std::optional<std::string> bytes = ReadDataFile(path);
    if (!bytes) {
        ShowErrorMessage(kFileNotImported, path);
        return nullptr;
    }
    return TextFromPlainBytes(*bytes);
}

std::unique_ptr<Text> TextFromGlobal(const QByteArray& bytes) {
    return TextFromPlainBytes(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::optional<std::string> AskImageFileName() {
    // Every kind the program takes, then each kind on its own (its extensions together).
    std::vector<std::string> lower;
    for (const UI_ImageFileKind& kind : kImageFileKinds) {
        lower.push_back(Lower(kind.extension));
    }
    std::vector<std::string> filters{Filter(kImageFilesFilter, lower)};
    for (size_t i = 0; i < kImageFileKinds.size(); ++i) {
        const uint32_t name = kImageFileKinds[i].nameId;
        if (i > 0 && kImageFileKinds[i - 1].nameId == name) {
            continue;
        }
        std::vector<std::string> ofKind;
        for (size_t j = i; j < kImageFileKinds.size() && kImageFileKinds[j].nameId == name; ++j) {
            ofKind.push_back(lower[j]);
        }
        filters.push_back(Filter(name, ofKind));
    }
    return UT_ChooseFile(UT_FileChoice::Open, "rdd", filters);
}

std::optional<std::string> AskScanFileName() {
    const std::vector<std::string> filters{Filter(kTiffFilter, {".tif"})};
    return UT_ChooseFile(UT_FileChoice::Save, "tif", filters);
}

std::optional<std::string> AskTextFileName() {
    const std::vector<std::string> filters{
        Filter(kTextFilesFilter, {".txt", ".rtf"}),
        Filter(kTextFilesFilter + 1, {".txt"}),
        Filter(kTextFilesFilter + 2, {".rtf"}),
    };
    return UT_ChooseFile(UT_FileChoice::Open, "rtf", filters);
}
