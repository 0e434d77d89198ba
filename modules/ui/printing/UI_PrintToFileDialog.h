#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

// The print options: where File Print delivers a job, to the printer (the default) or into a
// file the person chose. The choice lasts for the run. Two further delivery modes exist in the
// numbering but deliver nothing, so they are never offered; a mode set to one of them reads as
// the printer.
class UI_PrintToFileDialog : public QDialog {
public:
    static constexpr int kToFile = 0;
    static constexpr int kUnusedOne = 1;
    static constexpr int kToPrinter = 2;
    static constexpr int kUnusedThree = 3;

    // Control numbers.
    static constexpr int kFileRadio = 1044;
    static constexpr int kModeOneRadio = 1045;
    static constexpr int kPrinterRadio = 1042;
    static constexpr int kModeThreeRadio = 1043;
    static constexpr int kUserName = 1046;
    static constexpr int kFileName = 1047;
    static constexpr int kBrowse = 1048;

    // The question before an existing file is replaced.
    static constexpr uint32_t kReplaceQuestion = 15120;

    explicit UI_PrintToFileDialog(QWidget* parent = nullptr);

    // The delivery mode; only file and printer are ever answered.
    int DeliveryMode() const { return mode_; }
    void SetDeliveryMode(int mode);
    // The file named for printing to a file, as typed or chosen.
    std::string GetFileName() const { return fileName_; }
    void SetFileName(std::string name);

    // Shows the mode in the radio buttons and enables the file name only for a file.
    void UpdateControls();
    // Asks for the file through the file chooser and shows it.
    void Browse();

    QWidget* Control(int id) const;
    int exec() override;

private:
    int mode_ = kToPrinter;
    std::string fileName_;
    std::string userName_;
    QButtonGroup* modes_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* browse_ = nullptr;
    QComboBox* user_ = nullptr;
};

// The file a job printed to a file goes into: the named file when it is a full path in a
// folder that exists, else the one the person chooses now; an existing file only after the
// person agreed to replace it. Nothing when the person cancelled or refused, or named a folder:
// the print dialog then asks again.
std::optional<std::string> UI_PrintFileTarget(const std::string& named);
