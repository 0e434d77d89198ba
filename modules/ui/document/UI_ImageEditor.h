#pragma once

#include <string>

class Image;
struct PlacementGeometry;
class QWidget;
class UI_ZoomBar;

// What the image editor needs of the box whose image is edited.
class UI_ImageEditTarget {
public:
    virtual ~UI_ImageEditTarget() = default;
    // Ends the box's image edit; the box then calls FinishEdit.
    virtual void EndImageEdit() = 0;
    // Puts the edited image into the box's content as one undoable change of that name.
    virtual void ApplyEditedImage(const Image& image, const std::string& undoName) = 0;
};

// The main window's one image editor, as an image frame drives it: an edit begins on the
// box's image over the view that shows the box, with the scale panel in the pane column, and
// finishes with a changed image handed back to the box. The image editor pane implements it.
class UI_ImageEditor {
public:
    virtual ~UI_ImageEditor() = default;
    // The image is borrowed for the edit; the placement is the frame's.
    virtual void BeginEdit(QWidget* view, UI_ZoomBar* scalePanel, UI_ImageEditTarget& box,
                           const PlacementGeometry& placement, Image* image) = 0;
    // A changed image goes back to the box as one undoable change; the editor lets go of it.
    virtual void FinishEdit() = 0;
};
