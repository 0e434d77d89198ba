/*
 * Lets the user pick one clipboard format from a list and supplies the steps around that choice.
 * HeldFormats narrows a target's formats to those present in the data, the dialog shows a list of
 * formats and Chosen gives the pick, and CopyFormat can reduce the data to it. Presence and
 * copying go by the same travel type, so a format found held is one that can be copied.
 */
#include "ui/views/UI_PasteSpecialDialog.h"

#include "Utility/UT_Messages.h"
#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The type a paste format travels as: plain text for the standard text format.
QString TravelTypeOf(const WU_PasteFormat& format) {
    return format.GetFormat() == kCF_TEXT ? QStringLiteral("text/plain")
                                          : WU_ClipboardMimeType(format.GetFormat());
}

} // namespace

UI_PasteSpecialDialog::UI_PasteSpecialDialog(std::vector<WU_PasteFormat> formats, QWidget* parent)
    : QDialog(parent), formats_(std::move(formats)), list_(new QListWidget(this)) {
    setWindowTitle(tr("Paste Special"));
    setObjectName("PasteSpecialDialog");
    list_->setObjectName("PasteFormats");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Paste the clipboard's contents &as:"), this);
    label->setBuddy(list_);
    layout->addWidget(label);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(list_, &QListWidget::currentRowChanged, this,
            [this](int row) { ok_->setEnabled(row >= 0); });
    for (const WU_PasteFormat& format : formats_) {
        // One row is added per format, even when its name is missing, because Chosen uses the row
        // number as an index into the formats.
        list_->addItem(QString::fromStdString(
            FormatResourceString(format.GetNameId()).value_or(std::string())));
    }
    // OK starts disabled, and choosing row 0 enables it through the signal connected above; an
    // empty list stays at row -1, so OK remains disabled.
    ok_->setEnabled(false);
    list_->setCurrentRow(formats_.empty() ? -1 : 0);
}

std::optional<WU_PasteFormat> UI_PasteSpecialDialog::Chosen() const {
    const int row = list_->currentRow();
    // A row stays current after Cancel too, so the dialog's result is tested as well as the row.
    if (result() != QDialog::Accepted || row < 0 || row >= static_cast<int>(formats_.size())) {
        return std::nullopt;
    }
    return formats_[static_cast<size_t>(row)];
}

std::vector<WU_PasteFormat>
UI_PasteSpecialDialog::HeldFormats(const std::vector<WU_PasteFormat>& offered,
                                   const QMimeData& data) {
    std::vector<WU_PasteFormat> held;
    for (const WU_PasteFormat& format : offered) {
        const QString type = TravelTypeOf(format);
        // With A, B, A offered and both held, the result is A, B.
        if (!type.isEmpty() && data.hasFormat(type) &&
            std::find(held.begin(), held.end(), format) == held.end()) {
            held.push_back(format);
        }
    }
    return held;
}

void UI_PasteSpecialDialog::CopyFormat(const QMimeData& data, const WU_PasteFormat& format,
                                       QMimeData& only) {
    const QString type = TravelTypeOf(format);
    if (!type.isEmpty() && data.hasFormat(type)) {
        only.setData(type, data.data(type));
    }
}
