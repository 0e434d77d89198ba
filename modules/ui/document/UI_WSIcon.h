#pragma once

#include "ui/document/UI_DropAcceptor.h"

#include <QIcon>

#include <list>
#include <memory>
#include <string>

class Image;
class QObject;
class Text;
class UI_PageItemBox;

// A piece of content on the workspace that no page shows: an image, a text or a page item
// box. An icon owns its content, shows a label and its kind's picture, can be dragged onto a
// page, and takes content from a drop or a file like a frame box does. Each icon is its own
// identity: a clone is another icon.
class UI_WSIcon : public virtual UI_DropAcceptor {
public:
    ~UI_WSIcon() override;

    // A new icon of the same kind with the same label and a copy of the content.
    virtual std::unique_ptr<UI_WSIcon> Clone() const = 0;
    // Drags the content from `source` and returns what the drop did. The content stays with
    // the icon: a drop takes a copy, and the caller removes the icon after a move.
    virtual Qt::DropAction StartDrag(QObject* source) = 0;
    // The picture of the kind, the same for every icon of it.
    virtual QIcon Picture() const = 0;

    const std::string& Label() const { return label_; }
    void SetLabel(std::string label) { label_ = std::move(label); }

    // Icons ask for no file of their own.
    bool ImportWithDialog(const std::string& undoPrefix) override;

protected:
    explicit UI_WSIcon(std::string label) : label_(std::move(label)) {}
    UI_WSIcon(const UI_WSIcon&) = default;

private:
    std::string label_;
};

class UI_WSImageIcon : public UI_WSIcon {
public:
    UI_WSImageIcon();
    // Holds a copy of the image; labelled with the file it shows.
    explicit UI_WSImageIcon(const Image& image);
    // Takes the image; labelled with the file it shows.
    explicit UI_WSImageIcon(std::unique_ptr<Image> image);
    UI_WSImageIcon(const UI_WSImageIcon& other);
    ~UI_WSImageIcon() override;

    std::unique_ptr<UI_WSIcon> Clone() const override;
    Qt::DropAction StartDrag(QObject* source) override;
    QIcon Picture() const override;

    bool CanAccept(const QMimeData& data) const override;
    bool CanImportFile(const std::string& path) const override;
    bool Accept(const QMimeData& data, Qt::DropAction effect,
                const std::string& undoPrefix) override;
    bool ImportFile(const std::string& path, const std::string& undoPrefix) override;
    void RegisterIds(std::vector<WU_PasteFormat>& pasteList) const override;

    Image* GetImage() const { return image_.get(); }

private:
    void Take(std::unique_ptr<Image> image);

    std::unique_ptr<Image> image_;
};

class UI_WSTextIcon : public UI_WSIcon {
public:
    UI_WSTextIcon();
    // Takes the text; keeps the default label.
    explicit UI_WSTextIcon(std::unique_ptr<Text> text);
    UI_WSTextIcon(const UI_WSTextIcon& other);
    ~UI_WSTextIcon() override;

    std::unique_ptr<UI_WSIcon> Clone() const override;
    Qt::DropAction StartDrag(QObject* source) override;
    QIcon Picture() const override;

    bool CanAccept(const QMimeData& data) const override;
    bool CanImportFile(const std::string& path) const override;
    bool Accept(const QMimeData& data, Qt::DropAction effect,
                const std::string& undoPrefix) override;
    bool ImportFile(const std::string& path, const std::string& undoPrefix) override;
    void RegisterIds(std::vector<WU_PasteFormat>& pasteList) const override;

    Text* GetText() const { return text_.get(); }

private:
    std::unique_ptr<Text> text_;
};

class UI_WSPageItemIcon : public UI_WSIcon {
public:
    UI_WSPageItemIcon();
    // Takes the box, which should own its item (UI_PageItemBox::Duplicate).
    explicit UI_WSPageItemIcon(std::unique_ptr<UI_PageItemBox> box);
    // A duplicate of the other's box, with its own copy of the item.
    UI_WSPageItemIcon(const UI_WSPageItemIcon& other);
    ~UI_WSPageItemIcon() override;

    std::unique_ptr<UI_WSIcon> Clone() const override;
    // Drags a duplicate of the box; the icon keeps its own.
    Qt::DropAction StartDrag(QObject* source) override;
    QIcon Picture() const override;

    bool CanAccept(const QMimeData& data) const override;
    bool CanImportFile(const std::string& path) const override;
    // During one of the program's own drags only: a duplicate of the dragged box.
    bool Accept(const QMimeData& data, Qt::DropAction effect,
                const std::string& undoPrefix) override;
    bool ImportFile(const std::string& path, const std::string& undoPrefix) override;
    void RegisterIds(std::vector<WU_PasteFormat>& pasteList) const override;

    UI_PageItemBox* GetBox() const { return box_.get(); }

private:
    std::unique_ptr<UI_PageItemBox> box_;
};

// The workspace's icons, newest first; the list owns them.
class UI_WSIconList : public std::list<std::unique_ptr<UI_WSIcon>> {};

// Content a layout could not place, as the workspace asks of it.
class UI_LeftoverContent {
public:
    virtual ~UI_LeftoverContent() = default;
    virtual bool IsText() const = 0;
    // The text of a text item; null when it has none.
    virtual const Text* GetText() const = 0;
    virtual bool IsImage() const = 0;
    virtual std::string ImageFileName() const = 0;
};
