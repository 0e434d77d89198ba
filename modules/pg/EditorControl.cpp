/*
 * Sends copies, drags and pastes of the control through the view's text transfer, and leaves them
 * to QTextEdit when the view has none. Qt itself calls the three mime data methods: one to fill
 * the clipboard or a drag, one to ask whether data would fit, one to insert it. The drag and drop
 * handlers let QTextEdit answer first and then correct the drop action.
 */
#include "pg/EditorControl.h"

#include "Text/Text.h"
#include "pg/RichTextEditView.h"
#include "pg/TextTransfer.h"

#include <QDropEvent>

namespace {

// A drop of the control's own drag may move the text within it; any other is a copy.
template <class Event>
void AnswerAsCopy(const EditorControl& control, Event& event) {
    // A refusal by the base handler stands. Both the control and its viewport can be the source of
    // its own drag, so both are compared.
    if (!event.isAccepted() || event.source() == &control || event.source() == control.viewport()) {
        return;
    }
    if (event.possibleActions().testFlag(Qt::CopyAction)) {
        event.setDropAction(Qt::CopyAction);
    } else {
        event.ignore();
    }
}

} // namespace

QMimeData* EditorControl::createMimeDataFromSelection() const {
    TextTransfer* transfer = view_.Transfer();
    if (transfer == nullptr) {
        return QTextEdit::createMimeDataFromSelection();
    }
    // Qt takes ownership of the returned object, so the smart pointer lets go of it.
    return transfer->DataFor(view_.CopiedText()).release();
}

bool EditorControl::canInsertFromMimeData(const QMimeData* source) const {
    TextTransfer* transfer = view_.Transfer();
    if (transfer == nullptr || source == nullptr) {
        return QTextEdit::canInsertFromMimeData(source);
    }
    return transfer->OffersText(*source);
}

void EditorControl::insertFromMimeData(const QMimeData* source) {
    TextTransfer* transfer = view_.Transfer();
    if (transfer == nullptr || source == nullptr) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    if (std::unique_ptr<Text> text = transfer->TextFrom(*source)) {
        view_.InsertStyledText(*text);
    }
}

void EditorControl::dragEnterEvent(QDragEnterEvent* event) {
    QTextEdit::dragEnterEvent(event);
    AnswerAsCopy(*this, *event);
}

void EditorControl::dragMoveEvent(QDragMoveEvent* event) {
    QTextEdit::dragMoveEvent(event);
    AnswerAsCopy(*this, *event);
}

void EditorControl::dropEvent(QDropEvent* event) {
    QTextEdit::dropEvent(event);
    AnswerAsCopy(*this, *event);
}
