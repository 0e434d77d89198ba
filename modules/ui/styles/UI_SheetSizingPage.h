#pragma once

#include <QWidget>

#include <cstdint>

// The bare page whose template gives the width of the wide style sheets (the user style sheet,
// the style inspector): made only to be measured, and never shown.
class UI_SheetSizingPage : public QWidget {
public:
    static constexpr uint32_t kTemplate = 274;
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 260;

    explicit UI_SheetSizingPage(QWidget* parent = nullptr);
};
