#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;

// A modal dialog asking for one line of text under two lines chosen by the caller (a prompt
// and a hint). The edited text holds at most kMaxLength characters.
class UT_TextInputDialog : public QDialog {
public:
    static constexpr uint32_t kDialogId = 2000;
    static constexpr int kMaxLength = 255;
    // The controls' fixed ids, which they carry as their object names.
    static constexpr int kFirstTextId = 3001;
    static constexpr int kSecondTextId = 3011;
    static constexpr int kEditId = 3021;

    explicit UT_TextInputDialog(QWidget* parent);
    ~UT_TextInputDialog() override;

    // Shows the two texts and `text` for editing; on OK `text` receives the edited text, on
    // Cancel it is left alone. Returns QDialog::Accepted or QDialog::Rejected.
    int Run(const std::string& first, const std::string& second, std::string& text);
    // The two texts as numbered strings of the application (empty when missing).
    int RunWithIds(uint32_t firstId, uint32_t secondId, std::string& text);

    QLineEdit& Editor() { return *editor_; }

private:
    QLabel* first_ = nullptr;
    QLabel* second_ = nullptr;
    QLineEdit* editor_ = nullptr;
};

// The numbered string `id` of the installed application services; empty when there is none.
std::string UT_LoadStringOrEmpty(uint32_t id);
