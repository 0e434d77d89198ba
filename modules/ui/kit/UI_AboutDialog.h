#pragma once

#include <QDialog>

#include <string>

// The About box: the product line (numbered strings 5078 and 10 joined by a space) and the
// date of the revision the program was built from. Its controls carry their ids as object names.
class UI_AboutDialog : public QDialog {
public:
    static constexpr int kProductLineString = 5078;
    static constexpr int kVersionString = 10;
    static constexpr int kRevisionDateControl = 1073;
    static constexpr int kProductLineControl = 1038;

    explicit UI_AboutDialog(QWidget* parent = nullptr);

    const std::string& ProductLine() const { return productLine_; }
    const std::string& RevisionDate() const { return revisionDate_; }

private:
    std::string revisionDate_;
    std::string productLine_;
};
