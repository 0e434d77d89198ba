#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

// A modal dialog asking for one entry of a list under two lines chosen by the caller. When it
// opens, the entry selected is the first that begins with the caller's text, else the first
// that begins with the default choice, else the first of all. A double click chooses at once.
class UT_ComboInputDialog : public QDialog {
public:
    static constexpr uint32_t kDialogId = 2001;
    static constexpr int kMaxChoices = 3000;
    // The controls' fixed ids, which they carry as their object names.
    static constexpr int kFirstTextId = 3001;
    static constexpr int kSecondTextId = 3010;
    static constexpr int kListId = 3004;

    explicit UT_ComboInputDialog(QWidget* parent);
    ~UT_ComboInputDialog() override;

    // Appends a choice and returns the new number of choices; -1 when kMaxChoices are held
    // already (nothing is added).
    int AddChoice(const std::string& choice);
    int ChoiceCount() const { return static_cast<int>(choices_.size()); }
    void SetDefaultChoice(std::string choice) { defaultChoice_ = std::move(choice); }

    // On OK `result` receives the chosen entry; on Cancel it is left alone. Returns
    // QDialog::Accepted or QDialog::Rejected.
    int Run(const std::string& first, const std::string& second, std::string& result);
    int RunWithIds(uint32_t firstId, uint32_t secondId, std::string& result);

    QListWidget& List() { return *list_; }

private:
    // Fills the list and selects the entry the caller's text or the default choice begins.
    void Prepare(const std::string& result);

    QLabel* first_ = nullptr;
    QLabel* second_ = nullptr;
    QListWidget* list_ = nullptr;
    std::vector<std::string> choices_;
    std::string defaultChoice_;
};
