/*
 * Builds a modal box of two labels and an OK button. The texts are fetched once, while the members
 * are initialised, and the same strings go both to the labels and to the accessors, so the two
 * cannot differ.
 */
#include "ui/kit/UI_AboutDialog.h"

#include "ui/kit/UI_BuildInfo.h"
#include "ui/kit/UI_DialogSupport.h"
#include "widgets/UT_TextInputDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UI_AboutDialog::UI_AboutDialog(QWidget* parent)
    : QDialog(parent), revisionDate_(UI_BuildRevisionDate()),
      productLine_(UT_LoadStringOrEmpty(kProductLineString) + " " +
                   UT_LoadStringOrEmpty(kVersionString)) {
    setModal(true);
    setWindowTitle(tr("About Quillmark"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui_dialog::AddLabel(this, kProductLineControl, productLine_));
    layout->addWidget(ui_dialog::AddLabel(this, kRevisionDateControl, revisionDate_));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The button carries its id as object name, like the labels.
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    ui_dialog::CentreOnOwner(*this);
}
