#pragma once

#include "Utility/UT_EnumValue.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QRadioButton;

// Edits the display and print options of the page views and the print view: image proxies on
// the screen and in print, the display quality, and whether crop marks are drawn inside or
// outside the page. Its Search Paths button edits the search roots of file names.
class UI_ViewOptionsDialog : public QDialog {
public:
    // The controls' ids, which are their object names ("control1139") and, added to the help
    // base, their pop-up help topics.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kSearchPaths = 1091;
    static constexpr int kDisplayProxies = 1139;
    static constexpr int kPrintProxies = 1140;
    static constexpr int kCropInside = 1191;
    static constexpr int kCropOutside = 1194;
    static constexpr int kQualityHigh = 1251; // then Normal 1252 and Draft 1253
    static constexpr int kQualityGroup = 1303;
    static constexpr int kCropGroup = 1304;
    static constexpr uint32_t kHelpBase = 150872;

    explicit UI_ViewOptionsDialog(QWidget* parent = nullptr);
    // The control of that id; null when there is none.
    QWidget* Control(int id) const;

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
