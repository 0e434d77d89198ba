#pragma once

#include <QTextEdit>

class RichTextEditView;

// The control that shows the editor's document. Its copies, cuts, drags, pastes and drops go
// through the view's text transfer when it has one, so that styled text passes in the
// program's own forms; a drop from elsewhere is always taken as a copy, so that no other
// program deletes what it dragged here (a file manager would delete a dropped file).
class EditorControl : public QTextEdit {
public:
    explicit EditorControl(RichTextEditView& view) : view_(view) {}

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    RichTextEditView& view_;
};
