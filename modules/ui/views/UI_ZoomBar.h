#pragma once

#include "ie/ImageEditModel.h"

#include <QWidget>

#include <cstdint>
#include <map>

class QLabel;
class QScrollBar;
class UI_ImageEditorPane;

// The scale panel of an image edit, shown in the browser pane in place of the browser tabs: a
// vertical scroll bar sets the image's scale from 10 % to 500 % (upside down: position p stands
// for 510 - p, so larger scales sit higher), the scale shown as text, two buttons toggling the
// image window's tools, one for 100 %, one putting the image back to its own size and place, and
// the keys that end the edit (Return keeps it, Escape cancels it).
class UI_ZoomBar : public QWidget, public ImageEditListener {
public:
    static constexpr int32_t kMinScale = 10;
    static constexpr int32_t kMaxScale = 500;
    static constexpr int32_t kPageStep = 10;
    // The controls by their numbers.
    static constexpr int32_t kToolOne = 1200;
    static constexpr int32_t kActualSize = 1201;
    static constexpr int32_t kUnused = 1202;
    static constexpr int32_t kToolTwo = 1203;
    static constexpr int32_t kPercentText = 1204;
    static constexpr int32_t kScrollBar = 1205;
    static constexpr int32_t kResetPlacement = 1207;
    static constexpr int32_t kEndEdit = 1208;
    // Help topics of the panel are this plus the control's number; the panel's own topic is
    // this alone.
    static constexpr uint32_t kHelpBase = 155272;

    // What a move of the scroll bar was.
    enum class Scroll {
        LineUp,
        LineDown,
        PageUp,
        PageDown,
        ThumbPosition,
        ThumbTrack,
        Top,
        Bottom,
        EndScroll
    };

    explicit UI_ZoomBar(QWidget* parent = nullptr);

    // The scroll position that stands for a scale, and back.
    static int32_t PositionOfScale(int32_t scale) { return kMinScale + kMaxScale - scale; }
    static int32_t ScaleOfPosition(int32_t position) { return kMinScale + kMaxScale - position; }

    void SetImageEditor(UI_ImageEditorPane* editor) { editor_ = editor; }
    UI_ImageEditorPane* GetImageEditor() const { return editor_; }
    int32_t GetScale() const { return scale_; }
    QString PercentText() const;
    int32_t ThumbPosition() const;
    QWidget* Control(int32_t id) const;

    // The tool goes to none; a new scale is set and shown, and marked as a change when asked.
    void SetScaleAndMark(int32_t percent, bool mark);
    // The edit is changed: the model says so and tells its listeners (event 0).
    void MarkChanged();
    // The scale from the image's link (the integer mean of its two factors in percent, each
    // rounded) and its text, the thumb moved there when asked, and which controls work.
    void UpdateControls(bool moveThumb);
    // A move of the scroll bar from where it stands (`position` for the thumb's moves).
    void OnVScroll(Scroll code, int32_t position = 0);
    // A button of the panel.
    void OnCommand(int32_t id);
    // Ends the edit keeping what changed.
    void OnOK();
    // Puts the image back as it was when the edit began, then ends the edit.
    void OnCancel();

    void OnNotify(UT_Notifier* notifier, int32_t event) override;

    // The help topic of the control at a point of the panel, or the panel's own.
    uint32_t HelpContextAt(const QPoint& point) const;
    // F1: the topic of the control that has the focus, or the panel's own.
    void ShowFocusHelp() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Image* EditedImage() const;
    // Scales the image's link; a fitted image keeps the centre of the part it shows.
    void SetScale(int32_t percent);
    void SetTool(int32_t tool);
    // The scroll bar's own move, turned into the panel's.
    void OnScrollAction(int action);

    UI_ImageEditorPane* editor_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QLabel* percent_ = nullptr;
    std::map<int32_t, QWidget*> controls_;
    int32_t scale_ = 100;
    bool scrolling_ = false;
    int32_t lastPosition_ = PositionOfScale(100);
};
