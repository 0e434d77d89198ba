#pragma once

#include "WindowsUtility/WU_PasteFormat.h"

#include <QDialog>

#include <optional>
#include <vector>

class QListWidget;
class QMimeData;
class QPushButton;

// The Edit menu's Paste Special: the formats the clipboard holds that the place of the paste
// can take, each by its name, the first chosen; OK pastes the chosen one.
class UI_PasteSpecialDialog : public QDialog {
public:
    UI_PasteSpecialDialog(std::vector<WU_PasteFormat> formats, QWidget* parent = nullptr);

    // The format chosen when the dialog ended with OK.
    std::optional<WU_PasteFormat> Chosen() const;
    QListWidget* FormatList() const { return list_; }

    // The entries of `offered` (a target's paste formats) that the data holds, each once, in
    // their order.
    static std::vector<WU_PasteFormat> HeldFormats(const std::vector<WU_PasteFormat>& offered,
                                                   const QMimeData& data);
    // The data as it is in the format alone, for a paste that must take nothing else.
    static void CopyFormat(const QMimeData& data, const WU_PasteFormat& format, QMimeData& only);

private:
    std::vector<WU_PasteFormat> formats_;
    QListWidget* list_;
    QPushButton* ok_;
};
