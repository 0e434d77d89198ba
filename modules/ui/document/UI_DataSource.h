#pragma once

#include "WindowsUtility/WU_ClipboardPayload.h"

#include <QMimeData>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Image;
class Page;
class PageBundle;
class QObject;
class Text;
class UI_PageItemBox;

// The one data object through which the program puts its own content on the clipboard and
// drags it: a styled text, an image, a page, a section or a page item box. It offers the content
// under the program's private formats, plus the public text formats for a text and the file of an
// image for other programs, and renders each format only when a reader asks for it.
//
// A private format carries no address: its bytes name the object by a random token entered in
// this process's object table for as long as the data object lives, so only this process can
// follow it, and only while the object is still there. A text, image or box the data object
// owns goes with it; a page or a section is never owned.
class UI_DataSource : public QMimeData {
    Q_OBJECT

public:
    // Offers text/plain, text/rtf (not under a Japanese locale) and the private text format.
    UI_DataSource(Text* text, bool owns);
    // Offers the private image format, the image description, the image path and, when the
    // image has a file, that file as a URI list.
    UI_DataSource(Image* image, bool owns);
    explicit UI_DataSource(Page* page);
    // Offers the private section format: a section of pages the book can take a copy of, which
    // the page tabs insert or lay onto a page.
    explicit UI_DataSource(PageBundle* section);
    // Offers the private page item box format.
    UI_DataSource(UI_PageItemBox* box, bool owns);
    ~UI_DataSource() override;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    Text* GetText() const { return text_; }
    Image* GetImage() const { return image_; }
    Page* GetPage() const { return page_; }
    PageBundle* GetSection() const { return section_; }
    UI_PageItemBox* GetPageItemBox() const { return box_; }

    // Drags the data from `source` with copy, move and link allowed and returns what the drop
    // did. The program's dragging flag is set exactly while the drag runs.
    static Qt::DropAction StartDrag(std::unique_ptr<UI_DataSource> data, QObject* source);
    // True while one of the program's own drags runs: only then do drop targets take the
    // private text and image formats.
    static bool IsDragging();
    // Runs the drag loop and takes the data; tests replace it to drop without a screen.
    using DragRunner =
        std::function<Qt::DropAction(std::unique_ptr<UI_DataSource> data, QObject* source)>;
    static DragRunner& Runner();

    // Hands the data to the system clipboard, which owns it from then on.
    static void SetClipboard(std::unique_ptr<UI_DataSource> data);

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    UI_DataSource();
    void Offer(const QString& type);
    // Enters the payload under the private format and offers that format.
    void OfferPrivate(void* object, uint32_t format);

    QByteArray RenderPlainText() const;
    QByteArray RenderRichText() const;
    // Puts the image's description record in as a record handle; none when the image has none.
    void PutImageDescription();
    QByteArray RenderImagePath() const;
    QByteArray RenderUriList() const;

    bool owns_ = false;
    Text* text_ = nullptr;
    Image* image_ = nullptr;
    Page* page_ = nullptr;
    PageBundle* section_ = nullptr;
    UI_PageItemBox* box_ = nullptr;
    QStringList offered_;
    // The private formats' payloads, by type; each token is revoked when the data goes.
    std::vector<std::pair<QString, WU_DragPayload>> handles_;
};

// The object of this process that the data names under the private format, or null: the data
// does not offer the format, its bytes are not a payload of this process instance for that
// format, or the object's entry is gone.
void* GetClipboardObject(const QMimeData& data, uint32_t format);
