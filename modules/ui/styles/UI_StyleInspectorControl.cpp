/*
 * Builds the inspector's button row and turns each click or choice into a call on the inspector,
 * which it holds by reference and which must outlive it. Child controls are named by their numeric
 * id, and Control finds them again by that name, so the layout loops and the Enable calls share
 * one lookup. The free functions at the end supply the button making and key handling that the
 * style table panel uses as well, and keep a window's corner in the settings.
 */
#include "ui/styles/UI_StyleInspectorControl.h"

#include "ui/kit/UI_DialogSupport.h"
#include "ui/styles/UI_StyleInspector.h"

#include "Utility/UT_Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr const char* kStyleWindowSection = "Window Layout";

} // namespace

UI_StyleInspectorControl::UI_StyleInspectorControl(UI_StyleInspector& inspector, QWidget* parent)
    : QWidget(parent), inspector_(inspector) {
    setObjectName(QString::number(kTemplate));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    source_ = new QComboBox(this);
    source_->setObjectName(QString::number(kSource));
    source_->addItems({QStringLiteral("Selected Item"), QStringLiteral("Style Table")});
    grid->addWidget(source_, 0, 0, 1, 2);
    autoReload_ = new QCheckBox(QStringLiteral("Reload &automatically"), this);
    autoReload_->setObjectName(QString::number(kAutoReload));
    grid->addWidget(autoReload_, 0, 2, 1, 1);
    (void)UI_AddStyleButton(*this, kReloadPage, "&Load Page",
                            [this] { inspector_.LoadActivePage(); });
    (void)UI_AddStyleButton(*this, kApplyPage, "A&pply Page",
                            [this] { inspector_.ApplyActivePage(); });
    (void)UI_AddStyleButton(*this, kRefreshPage, "&Undo Page",
                            [this] { inspector_.RefreshActivePage(); });
    (void)UI_AddStyleButton(*this, kReloadAll, "Load A&ll", [this] { inspector_.Reload(); });
    (void)UI_AddStyleButton(*this, kApplyAll, "Apply &All", [this] { inspector_.ApplyAllPages(); });
    // Control returns null for an id not yet made, so these loops must come after the buttons are
    // added.
    int column = 0;
    for (uint32_t id : {kReloadPage, kApplyPage, kRefreshPage}) {
        grid->addWidget(Control(id), 1, column++);
    }
    column = 0;
    for (uint32_t id : {kReloadAll, kApplyAll}) {
        grid->addWidget(Control(id), 2, column++);
    }
    // Connected after addItems, which already makes entry 0 current; building the row therefore
    // calls nothing on the inspector.
    connect(source_, &QComboBox::currentIndexChanged, this,
            [this](int index) { inspector_.ShowStyleTable(index != 0); });
    // clicked is sent for the user's clicks, not for setChecked. Ticking the box loads at once,
    // with the enabled state of Load All deciding whether loading is allowed.
    connect(autoReload_, &QCheckBox::clicked, this, [this](bool checked) {
        const QWidget* reloadAll = Control(kReloadAll);
        if (checked && reloadAll->isEnabled()) {
            inspector_.Reload();
        }
    });
}

bool UI_StyleInspectorControl::IsAutoReload() const {
    return autoReload_->isChecked();
}

void UI_StyleInspectorControl::SetSourceIndex(int index) {
    // Without the blocker a changed index would run ShowStyleTable through the constructor's
    // connection.
    const QSignalBlocker quiet(source_);
    source_->setCurrentIndex(index);
}

int UI_StyleInspectorControl::SourceIndex() const {
    return source_->currentIndex();
}

QWidget* UI_StyleInspectorControl::Control(uint32_t id) const {
    return findChild<QWidget*>(QString::number(id));
}

// An id without a control is ignored.
void UI_StyleInspectorControl::Enable(uint32_t id, bool enable) {
    if (QWidget* control = Control(id)) {
        control->setEnabled(enable);
    }
}

void UI_StyleInspectorControl::keyPressEvent(QKeyEvent* event) {
    if (!UI_TakePanelKey(*event)) {
        QWidget::keyPressEvent(event);
    }
}

bool UI_TakePanelKey(QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event.accept();
        return true;
    default:
        return false;
    }
}

QPushButton* UI_AddStyleButton(QWidget& owner, uint32_t id, const char* text,
                               std::function<void()> action) {
    auto* button = new QPushButton(QString::fromUtf8(text), &owner);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    // With the owner as context the connection ends when the owner is destroyed, so an action that
    // captured it cannot run afterwards.
    QObject::connect(button, &QPushButton::clicked, &owner,
                     [action = std::move(action)] { action(); });
    return button;
}

void UI_PlaceStyleWindow(QWidget& window, const UT_Settings* settings, const char* key) {
    // Zero in both coordinates stands for no kept corner: 0,40 is moved to, while 0,0 is centred.
    UT_IntPoint corner{0, 0};
    if (settings != nullptr) {
        (void)settings->ReadPoint(kStyleWindowSection, key, corner);
    }
    if (corner.x != 0 || corner.y != 0) {
        window.move(corner.x, corner.y);
    } else {
        ui_dialog::CentreOnOwner(window);
    }
}

void UI_RememberStyleWindow(const QWidget& window, UT_Settings* settings, const char* key) {
    if (settings != nullptr) {
        (void)settings->WritePoint(kStyleWindowSection, key,
                                   UT_IntPoint{window.pos().x(), window.pos().y()});
    }
}
