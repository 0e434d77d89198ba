/*
 * Keeps a progress dialog responsive while long work runs on the same thread. PumpMessages lets Qt
 * deliver waiting events with this window as an application-wide filter; the filter and
 * keyPressEvent classify what arrives, ask Route what to do with it and act on the answer. An
 * abort is only recorded here, so the code doing the work has to notice it and close the window.
 */
#include "widgets/UT_ProgressWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

UT_ProgressDialog::EventKind KindOf(const QEvent& event) {
    // Return and the keypad's Enter count alike. Mouse events and key releases come out as Other,
    // so Route can tell them apart only by whether they are meant for the dialog.
    switch (event.type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
        return UT_ProgressDialog::EventKind::Paint;
    case QEvent::Quit:
        return UT_ProgressDialog::EventKind::Quit;
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent&>(event).key();
        if (key == Qt::Key_Escape) {
            return UT_ProgressDialog::EventKind::EscapeKey;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            return UT_ProgressDialog::EventKind::EnterKey;
        }
        return UT_ProgressDialog::EventKind::Other;
    }
    default:
        return UT_ProgressDialog::EventKind::Other;
    }
}

// Input events are the ones held back from other windows while the work polls.
bool IsUserInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

} // namespace

UT_ProgressWindow::UT_ProgressWindow(QWidget* parent, bool pumpMessages, uint32_t captionId)
    : QDialog(parent), UT_ProgressDialog(pumpMessages, captionId) {
    setModal(false);
    if (const std::optional<std::string> caption = LoadCaption()) {
        setWindowTitle(QString::fromStdString(*caption));
    }
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kMaxPercent);
    bar_->setTextVisible(false);
    percent_ = new QLabel(this);
    message_ = new QLabel(this);
    bar_->setObjectName(QString::number(kProgressControl));
    percent_->setObjectName(QString::number(kPercentControl));
    message_->setObjectName(QString::number(kMessageControl));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    // Push buttons in a dialog are auto-default otherwise, and Enter could click this one by way
    // of QDialog.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(bar_, 1);
    barRow->addWidget(percent_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barRow);
    layout->addWidget(message_);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    SetPercent(0);
}

UT_ProgressWindow::~UT_ProgressWindow() = default;

void UT_ProgressWindow::UpdateControls() {
    // Uses all three widgets, so the constructor creates them before its first SetPercent.
    bar_->setValue(GetPercent());
    percent_->setText(QString::fromStdString(GetPercentText()));
    message_->setText(QString::fromStdString(GetText()));
}

void UT_ProgressWindow::keyPressEvent(QKeyEvent* event) {
    const EventRoute route = Route(KindOf(*event), true);
    if (route.abort) {
        SetAborted();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UT_ProgressWindow::reject() {
    // QDialog::reject is not called, because it would hide the window while the work is still
    // running.
    SetAborted();
}

void UT_ProgressWindow::PumpMessages() {
    // While the work polls, input for other windows is held back and Escape or Enter anywhere
    // asks to abort; painting goes on everywhere.
    qApp->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(this);
}

bool UT_ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    // Painting, timers and other events that are neither input nor quit pass through before any
    // routing.
    if (!IsUserInput(*event) && event->type() != QEvent::Quit) {
        return false;
    }
    const auto* widget = qobject_cast<const QWidget*>(watched);
    const bool forDialog = widget != nullptr && (widget == this || isAncestorOf(widget));
    const EventRoute route = Route(KindOf(*event), forDialog);
    if (route.abort) {
        SetAborted();
    }
    // Queued, so quit runs from a later event instead of inside this filter.
    if (route.postQuitAgain) {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    // True stops delivery. An event that asked to abort stops here too, so it does not go on to
    // keyPressEvent and ask again.
    return !route.dispatch || route.abort;
}
