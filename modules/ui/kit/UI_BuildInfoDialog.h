#pragma once

#include <QDialog>

#include <array>
#include <string>

// The build-information box: ten texts about the build, each in the control whose id the
// table in the source gives (as the control's object name).
class UI_BuildInfoDialog : public QDialog {
public:
    struct Field {
        int control;
        std::string text;
    };

    explicit UI_BuildInfoDialog(QWidget* parent = nullptr);

    const std::array<Field, 10>& Fields() const { return fields_; }

private:
    std::array<Field, 10> fields_;
};
