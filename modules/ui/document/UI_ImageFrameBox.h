#pragma once

#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_ImageDropAcceptor.h"
#include "ui/document/UI_ImageEditor.h"

#include <functional>
#include <memory>
#include <string>

class Image;
class ImageFrameItemInterface;
class UI_ZoomBar;

// What an image frame needs of the main window to edit its image in place: the window's one
// image editor and scale panel, whether its render queue is still drawing, and a switch for
// its commands and browser frames, which stay off while an image is edited. Installed by the
// main window; without an editor no edit starts.
struct UI_ImageEditHost {
    UI_ImageEditor* editor = nullptr;
    UI_ZoomBar* scalePanel = nullptr;
    std::function<bool()> busy;
    std::function<void(bool enable)> enableCommands;
};
void UI_SetImageEditHost(UI_ImageEditHost host);

// The box of an image frame: red outlines, the image frame's style sheet and tips; its title
// names the picture's file. A double click (plain or with Shift) edits the image in place with
// the main window's image editor, or on a frame with no picture yet asks for a picture file;
// the image can be dragged and copied out, and an image dropped, pasted, imported or edited
// replaces the story's image as one undoable change (outside authoring mode).
class UI_ImageFrameBox : public UI_FrameBox,
                         public UI_ImageDropAcceptor,
                         public UI_ImageEditTarget {
public:
    UI_ImageFrameBox(ImageFrameItemInterface& item, UI_ViewDocument& document);
    // A copy shares the image editor of an edit under way, but is not editing itself.
    UI_ImageFrameBox(const UI_ImageFrameBox& other);
    ~UI_ImageFrameBox() override;

    std::unique_ptr<UI_PageItemBox> Clone() const override;
    // A frame the user draws shows its picture fitted inside and centred: the placement its
    // own item style gets.
    void GiveNewFramePlacement();
    // "story : detail", where the detail is the quoted file name, or "no file"; either marked
    // as missing when the picture cannot be read. Without a story the frame kind's name and
    // the remembered flow.
    void GetTitle(std::string& title) const override;
    // The picture's file as the book names it, when the frame shows a picture whose file
    // cannot be read here; empty otherwise.
    std::string MissingPictureFile() const;

    // Codes 0 and -5 edit the image in place; nonzero when the edit started (or the render
    // queue was busy and the user was told to wait).
    int32_t RunCommand(int32_t code, UI_BoxCommandHost& view) override;
    // The image-frame word of the tips' state.
    void SetTipState(TipState& state, int32_t value) const override;
    bool CommandEnabled(int32_t code) const override;
    // The double-click command's menu text; false for codes without one.
    bool CommandMenuText(int32_t code, std::string& text) const override;
    bool IsEditing() const override { return editing_; }
    // Ends an image edit under way: a changed image is applied, the main window's commands
    // come back.
    void EndEdit() override;
    // Drags a copy of the image out; a move takes the image out of the story.
    void StartDrag() override;
    // A copy of the image on the clipboard.
    void CopyContent() override;

    // The image replaces the story's image; outside authoring mode the one before is recorded
    // for undo under `undoPrefix` + "Image". False without a story or when it refuses.
    bool SetContent(std::unique_ptr<Image> image, const std::string& undoPrefix);
    void ClearContent();
    // False when there was no image to take out.
    bool ClearContentUndoable(const std::string& undoPrefix) override;

    bool Accept(const QMimeData& data, Qt::DropAction effect,
                const std::string& undoPrefix) override;
    bool ImportWithDialog(const std::string& undoPrefix) override;
    bool ImportFile(const std::string& path, const std::string& undoPrefix) override;

    void EndImageEdit() override { EndEdit(); }
    void ApplyEditedImage(const Image& image, const std::string& undoPrefix) override;

private:
    ImageFrameItemInterface& imageItem_;
    UI_ImageEditor* editor_ = nullptr;
    bool editing_ = false;
};
