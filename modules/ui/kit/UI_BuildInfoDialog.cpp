/*
 * Shows the build texts as rows of caption and value in a modal box. The constructor first
 * collects the texts into fields_ with their control ids, then walks that array to make the rows,
 * so Fields() returns just what is on screen.
 */
#include "ui/kit/UI_BuildInfoDialog.h"

#include "ui/kit/UI_BuildInfo.h"
#include "ui/kit/UI_DialogSupport.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

UI_BuildInfoDialog::UI_BuildInfoDialog(QWidget* parent)
    : QDialog(parent), fields_{{
                           {1073, UI_BuildRevisionDate()},
                           {1038, UI_BuildRevision()},
                           {1072, QCoreApplication::applicationName().toStdString()},
                           {1078, UI_BuildNumber()},
                           {1075, UI_BuildTime()},
                           {1077, UI_BuildCodeName()},
                           {1074, UI_BuildDate()},
                           {1076, UI_BuildFolder()},
                           {1079, UI_BuildAssertions()},
                           {1092, UI_BuildPlatform()},
                       }} {
    setModal(true);
    setWindowTitle(tr("Build Information"));
    // Paired with fields_ by index alone: captions[3], "Build number:", labels control 1078. A
    // field added or moved needs the same change here, since the loop runs to fields_.size() and
    // would read past a shorter list.
    const char* captions[] = {
        "Revision date:", "Revision:",   "Application:",  "Build number:", "Build time:",
        "Code name:",     "Build date:", "Build folder:", "Assertions:",   "Platform:"};
    auto* form = new QFormLayout(this);
    for (size_t i = 0; i < fields_.size(); ++i) {
        form->addRow(tr(captions[i]),
                     ui_dialog::AddLabel(this, fields_[i].control, fields_[i].text));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    form->addRow(buttons);
    ui_dialog::CentreOnOwner(*this);
}
