#pragma once

#include "Utility/UT_Colour.h"

#include <QColorDialog>

#include <optional>

// The plain colour dialog of the user colour page, with the program's help on F1 and on its
// Help button.
class UI_UserColorDialog : public QColorDialog {
public:
    static constexpr uint32_t kHelpContext = 159751;

    explicit UI_UserColorDialog(const UT_Colour& initial, QWidget* parent = nullptr);

    // Runs the dialog; the chosen colour (opaque), nothing when cancelled.
    static std::optional<UT_Colour> Choose(const UT_Colour& initial, QWidget* parent);

    void ShowHelp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
