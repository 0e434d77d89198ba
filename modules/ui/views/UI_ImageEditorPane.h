#pragma once

#include "ui/document/UI_ImageEditor.h"

#include "Style/PlacementGeometry.h"
#include "ie/ImageEditModel.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class Image;
class QWidget;
class UI_ImageEditorImageWnd;
class UI_ZoomBar;

// Runs one step of an image edit that the event loop started (a click, a scroll, a key). Any
// exception it throws (a picture that cannot be written, no memory) ends there with an error
// message naming it, so none reaches the event loop; false then.
bool UI_RunImageEditStep(const std::function<void()>& step);

// The image editor of the main frame, one for the whole run: it holds the model of the image
// being edited, which the scale panel and the image window listen to, and ends the edit by
// handing a changed image back to the box as one undoable change. The box drives an edit in
// this order: SetImage(none), SetOwner, ShowScalePanel, CreateImageWindow, SetEditedBox,
// SetPlacement, NotifyContentChanged, SetImage(the image), NotifyContentChanged.
class UI_ImageEditorPane : public ImageEditListener, public UI_ImageEditor {
public:
    // Where the main frame puts the scale panel in place of the browser tabs, and gives the
    // place back.
    struct BrowserPanePlace {
        std::function<void(QWidget*)> show;
        std::function<void(QWidget*)> restore;
    };

    UI_ImageEditorPane() = default;
    ~UI_ImageEditorPane() override;

    void SetBrowserPanePlace(BrowserPanePlace place) { panePlace_ = std::move(place); }
    ImageEditModel& Model() { return model_; }

    // The model's image (borrowed) and a new working copy of it.
    void SetImage(Image* image) { model_.SetImage(image); }
    // The page view that holds the edited frame.
    void SetOwner(QWidget* view) { owner_ = view; }
    QWidget* GetOwner() const { return owner_; }
    // The panel listens to the model and works for this editor; it is shown in the browser
    // pane and the model tells its listeners that the target changed.
    void ShowScalePanel(UI_ZoomBar* panel);
    UI_ZoomBar* GetScalePanel() const { return panel_; }
    // The edit starts unchanged with no tool, the editor listening to the model. When the owner
    // is a zoom view, the image window (made the first time) becomes a hidden child of it, at
    // its zoom, listening to the model too.
    void CreateImageWindow();
    // Null before the first edit in a zoom view.
    UI_ImageEditorImageWnd* ImageWindow() const;
    void SetEditedBox(UI_ImageEditTarget* box) { editedBox_ = box; }
    UI_ImageEditTarget* GetEditedBox() const { return editedBox_; }
    void SetPlacement(const PlacementGeometry& placement) { placement_ = placement; }
    const PlacementGeometry& GetPlacement() const { return placement_; }
    // The model tells its listeners that the content changed (event 0).
    void NotifyContentChanged() { model_.Notify(0); }

    // The box's edit in the order above.
    void BeginEdit(QWidget* view, UI_ZoomBar* scalePanel, UI_ImageEditTarget& box,
                   const PlacementGeometry& placement, Image* image) override;
    // FinishEditing, and the box let go.
    void FinishEdit() override;

    // Asks the edited box to end the edit.
    void EndEditing();
    bool CanClose() const { return true; }
    // Ends the edit: a changed image goes back to the box as one undoable change (the model's
    // image restored from the working copy first), the editor and the panel stop listening, the
    // panel is hidden and the browser pane given back.
    void FinishEditing();

protected:
    // The image window lies over the edited frame and shows, unless the tool is not one of the
    // window's.
    void OnNotify(UT_Notifier* notifier, int32_t code) override;

private:
    void PlaceImageWindow();

    ImageEditModel model_;
    // Owned; the view it lies in may delete it first.
    QPointer<UI_ImageEditorImageWnd> window_;
    UI_ZoomBar* panel_ = nullptr;
    QWidget* owner_ = nullptr;
    UI_ImageEditTarget* editedBox_ = nullptr;
    PlacementGeometry placement_;
    BrowserPanePlace panePlace_;
};
