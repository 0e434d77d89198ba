#pragma once

#include "dbr/DesignAuthoring.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

// An author's question before the open book joins the design browser: the design's name (the
// book's title to begin with) and the value of the browser's attribute it is filed under. OK is
// enabled only while the name holds more than blanks.
class UI_AddDesignDialog : public QDialog {
public:
    // Control numbers.
    static constexpr int kNameEdit = 1301;
    static constexpr int kCategoryList = 1302;

    UI_AddDesignDialog(QWidget* parent, const std::string& name, const std::string& attribute,
                       std::vector<DesignCategory> categories);

    std::string Name() const;
    // The chosen value; its id is 0 when there was none to choose.
    DesignCategory Category() const;

    QLineEdit* NameEdit() const { return name_; }
    QComboBox* CategoryList() const { return list_; }
    QPushButton* OkButton() const { return ok_; }

private:
    std::vector<DesignCategory> categories_;
    QLineEdit* name_;
    QComboBox* list_;
    QPushButton* ok_;
};
