/*
 * Presents one object of the program as MIME data for drags and the clipboard. The constructors
 * fill offered_, which formats(), hasFormat() and retrieveData() all consult, and private formats
 * also get a token kept in handles_. A read tries the private payloads first, then bytes stored at
 * construction, then a renderer that works from the object as it is at that moment, so the object
 * has to outlive the data. StartDrag and SetClipboard both give the data away, and its destructor
 * ends the tokens.
 */
#include "ui/document/UI_DataSource.h"

#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Text/Text.h"
#include "Utility/UT_SystemQueries.h"
#include "Utility/UT_Utf8.h"
#include "dwu/ClipboardFormats.h"
#include "dwu/UriList.h"
#include "tr/TR_RtfExporter.h"
#include "ui/document/UI_PageItemBox.h"
#include "widgets/WU_ClipboardData.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>

#include <cstring>
#include <sstream>

namespace {

const QString kOfferedPlainText = QStringLiteral("text/plain");
const QString kUriListMimeType =
    QString::fromLatin1(::kUriListType.data(), static_cast<qsizetype>(::kUriListType.size()));

// Written only by the flag object in StartDrag and read through IsDragging().
bool dragging = false;

QString OfferedTypeOf(ClipboardFormat format) {
    return WU_ClipboardMimeType(ClipboardFormats()[format]);
}

QByteArray ToByteArray(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

UI_DataSource::UI_DataSource() = default;

UI_DataSource::UI_DataSource(Text* text, bool owns) : UI_DataSource() {
    owns_ = owns;
    text_ = text;
    if (text_ == nullptr) {
        return;
    }
    offered_ << kOfferedPlainText;
    // The word processors of a Japanese desktop read RTF in other code pages than ours.
    if (!IsJapaneseLocale()) {
        Offer(OfferedTypeOf(ClipboardFormat::RichText));
    }
    OfferPrivate(text_, ClipboardFormats()[ClipboardFormat::PrivateText]);
}

UI_DataSource::UI_DataSource(Image* image, bool owns) : UI_DataSource() {
    owns_ = owns;
    image_ = image;
    if (image_ == nullptr) {
        return;
    }
    OfferPrivate(image_, ClipboardFormats()[ClipboardFormat::PrivateImage]);
    PutImageDescription();
    // A path that is not there cannot be rendered, so it is not offered.
    if (!image_->EffectiveFileName().empty()) {
        Offer(OfferedTypeOf(ClipboardFormat::ImagePath));
        Offer(kUriListMimeType);
    }
}

UI_DataSource::UI_DataSource(Page* page) : UI_DataSource() {
    page_ = page;
    if (page_ != nullptr) {
        OfferPrivate(page_, ClipboardFormats()[ClipboardFormat::PrivatePage]);
    }
}

UI_DataSource::UI_DataSource(PageBundle* section) : UI_DataSource() {
    section_ = section;
    if (section_ != nullptr) {
        OfferPrivate(section_, ClipboardFormats()[ClipboardFormat::PrivatePageBundle]);
    }
}

UI_DataSource::UI_DataSource(UI_PageItemBox* box, bool owns) : UI_DataSource() {
    owns_ = owns;
    box_ = box;
    if (box_ != nullptr) {
        OfferPrivate(box_, ClipboardFormats()[ClipboardFormat::PrivatePageItemBox]);
    }
}

UI_DataSource::~UI_DataSource() {
    // Tokens are revoked whether or not the object is owned, and before any delete, so that none
    // can lead GetClipboardObject to an object already freed.
    for (const auto& [type, payload] : handles_) {
        WU_DragObjectTable::Instance().Revoke(payload.token);
    }
    // At most one of the three pointers is set, and deleting the null ones does nothing. Pages and
    // sections are left out because their constructors never set owns_.
    if (owns_) {
        delete text_;
        delete image_;
        delete box_;
    }
}

void UI_DataSource::Offer(const QString& type) {
    // A format that was never registered has no type and cannot be offered.
    if (!type.isEmpty()) {
        offered_ << type;
    }
}

void UI_DataSource::OfferPrivate(void* object, uint32_t format) {
    const QString type = WU_ClipboardMimeType(format);
    if (!type.isEmpty()) {
        // The token is registered together with its format, and the payload stays here for two
        // uses: retrieveData encodes it on request and the destructor revokes it.
        handles_.emplace_back(type, WU_DragObjectTable::Instance().Register(object, format));
        offered_ << type;
    }
}

QStringList UI_DataSource::formats() const {
    return offered_;
}

bool UI_DataSource::hasFormat(const QString& mimeType) const {
    // Answers from the list alone, so a format counts as present before anything has been
    // rendered; its rendering may still fail later.
    return offered_.contains(mimeType);
}

QVariant UI_DataSource::retrieveData(const QString& mimeType, QMetaType type) const {
    if (!offered_.contains(mimeType)) {
        return {};
    }
    // For a private format the reader gets the encoded token and not the content;
    // GetClipboardObject turns it back into a pointer.
    for (const auto& [type, payload] : handles_) {
        if (type == mimeType) {
            const WU_DragPayload::Bytes bytes = payload.Encode();
            return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
        }
    }
    // What was put in whole when the data was made.
    if (const QVariant stored = QMimeData::retrieveData(mimeType, type); stored.isValid()) {
        return stored;
    }
    // The renderers use text_ and image_ unchecked. That holds because the constructors offer
    // these types only after their null checks, and a type that was not offered has already
    // returned above.
    QByteArray rendered;
    if (mimeType == kOfferedPlainText) {
        rendered = RenderPlainText();
    } else if (mimeType == OfferedTypeOf(ClipboardFormat::RichText)) {
        rendered = RenderRichText();
    } else if (mimeType == OfferedTypeOf(ClipboardFormat::ImagePath)) {
        rendered = RenderImagePath();
    } else if (mimeType == kUriListMimeType) {
        rendered = RenderUriList();
    }
    // A format that failed to render reads as not there.
    return rendered.isNull() ? QVariant() : QVariant(rendered);
}

QByteArray UI_DataSource::RenderPlainText() const {
    // Not null even when empty: an empty text is still a text.
    return QByteArray("").append(ToByteArray(UT_Utf8FromUtf16(text_->ToString())));
}

QByteArray UI_DataSource::RenderRichText() const {
    std::ostringstream out;
    // Whatever was written before a failure is dropped: the null array makes retrieveData give an
    // invalid value instead of half a document.
    if (!TR_RtfWriter().Write(*text_, out).IsOk()) {
        return {};
    }
    return ToByteArray(out.str());
}

void UI_DataSource::PutImageDescription() {
    ImageDescription description;
    // Without a registered format or a description nothing is stored or offered, and the image's
    // other formats are unaffected.
    if (OfferedTypeOf(ClipboardFormat::ImageDescription).isEmpty() ||
        image_->Info(description) == 0) {
        return;
    }
    const ImageDescription::Bytes bytes = description.ToBytes();
    WU_Record record{};
    // The copy below takes exactly one record, so the build must stop if the two layouts ever
    // differ in size.
    static_assert(sizeof record == sizeof bytes);
    std::memcpy(record.data(), bytes.data(), record.size());
    MakeRecordHandle(record, ClipboardFormats()[ClipboardFormat::ImageDescription], *this);
    // Storing the record is not enough: hasFormat() and retrieveData() look only at offered_, so
    // without this entry the stored bytes could never be read.
    Offer(OfferedTypeOf(ClipboardFormat::ImageDescription));
}

QByteArray UI_DataSource::RenderImagePath() const {
    // The whole path: a path cut to a fixed length would name another file.
    const std::string path = image_->EffectiveFileName();
    return path.empty() ? QByteArray() : ToByteArray(path);
}

QByteArray UI_DataSource::RenderUriList() const {
    // The name is asked for again at each read, so an image that had a file when it was offered
    // but has none now renders as not there.
    const std::string path = image_->EffectiveFileName();
    const std::string list = path.empty() ? std::string() : UriListOf(std::span(&path, 1));
    return list.empty() ? QByteArray() : ToByteArray(list);
}

bool UI_DataSource::IsDragging() {
    return dragging;
}

UI_DataSource::DragRunner& UI_DataSource::Runner() {
    // One function-local object returned by reference: assigning to Runner() changes every later
    // drag, until it is assigned again.
    static DragRunner runner = [](std::unique_ptr<UI_DataSource> data, QObject* source) {
        // The drag object owns the data from here and lets it go with itself.
        auto* drag = new QDrag(source);
        drag->setMimeData(data.release());
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        // Deletion waits for the event loop, so the data, its tokens and an owned object still
        // exist when exec returns and are not destroyed in the middle of the drag's own calls.
        drag->deleteLater();
        return action;
    };
    return runner;
}

Qt::DropAction UI_DataSource::StartDrag(std::unique_ptr<UI_DataSource> data, QObject* source) {
    if (!data) {
        return Qt::IgnoreAction;
    }
    // A scoped object clears the flag on every way out, even when the runner throws. It is set
    // before the runner starts because drop targets in this process ask IsDragging() while the
    // drag loop is still running.
    struct DraggingFlag {
        DraggingFlag() { dragging = true; }
        ~DraggingFlag() { dragging = false; }
    } flag;
    return Runner()(std::move(data), source);
}

void UI_DataSource::SetClipboard(std::unique_ptr<UI_DataSource> data) {
    // Without a clipboard the data is not released, so the unique_ptr destroys it on return, along
    // with its tokens and any owned object.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setMimeData(data.release());
    }
}

void* GetClipboardObject(const QMimeData& data, uint32_t format) {
    const std::optional<QByteArray> handle = GetDataHandle(data, format);
    // The format is the only clue to the type behind the void pointer: cast it to the type passed
    // to OfferPrivate under that format, such as Text for PrivateText. The pointer is borrowed and
    // lasts no longer than the source's object.
    return handle ? GetDragPointer(*handle, format) : nullptr;
}
