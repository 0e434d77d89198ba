#pragma once

#include "Utility/UT_EnumValue.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

// Edits the display and print options of the page views and the print view: image proxies on
// the screen and in print, the display quality, and whether crop marks are drawn inside or
// outside the page. Its Search Paths button edits the search roots of file names.
class UI_ViewOptionsDialog : public QDialog {
public:
    explicit UI_ViewOptionsDialog(QWidget* parent = nullptr);

    // The display quality as the page views hold it, shown as one of three buttons: value 0 is
    // the third button, values 2 and 3 the first, any other value the second. Back: the first
    // button gives 2, the second 1, the third 0.
    static int QualityIndexOf(const UT_EnumValue& quality);
    static UT_EnumValue QualityOfIndex(int index);

    void SetDisplayQuality(const UT_EnumValue& quality);
    UT_EnumValue GetDisplayQuality() const;

    void SetDisplayImageProxies(bool on);
    bool DisplayImageProxies() const;
    void SetPrintImageProxies(bool on);
    bool PrintImageProxies() const;
    // 0: crop marks inside the page; 1: outside.
    void SetCropMarksOutside(int outside);
    int CropMarksOutside() const;

    // Runs the search-roots editor over the program's search roots; OK replaces them.
    void EditSearchPaths();

private:
    QCheckBox* displayProxies_;
    QCheckBox* printProxies_;
    QRadioButton* quality_[3];
    QRadioButton* cropInside_;
    QRadioButton* cropOutside_;
};
