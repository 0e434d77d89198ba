#pragma once

#include "widgets/WU_Controls.h"

#include <memory>

// How a control made with a caller's style starts out.
enum WU_ControlStyle : uint32_t {
    WU_StyleHidden = 0,
    WU_StyleVisible = 1 << 0,
    // The button Enter presses in its dialog or frame.
    WU_StyleDefaultButton = 1 << 1,
};

// Makes the browsers' inner controls. A browser frame is given a factory and builds its
// controls through it, so another factory can make controls of its own in their place. Every
// control is a child of `parent`, and belongs to the caller.
class WU_ControlFactory {
public:
    // Push buttons are this high, and this wide when no width is given.
    static constexpr int kButtonHeight = 23;
    static constexpr int kButtonWidth = 60;
    static constexpr int kRadioPairHeight = 40;
    static constexpr int kStatusLabelHeight = 18;

    virtual ~WU_ControlFactory();

    virtual std::unique_ptr<WU_PushButton> CreatePushButton(const std::string& text, uint32_t id,
                                                            QWidget* parent, int x, int y,
                                                            int width, uint32_t style);
    virtual std::unique_ptr<WU_RadioPair> CreateRadioPair(const std::string& title,
                                                          const std::string& first,
                                                          const std::string& second, uint32_t id,
                                                          QWidget* parent, int width, int x, int y);
    virtual std::unique_ptr<WU_StatusLabel> CreateStatusLabel(const std::string& text, uint32_t id,
                                                              QWidget* parent, int width, int x,
                                                              int y, uint32_t style);
    virtual std::unique_ptr<WU_FramedLabel> CreateFramedLabel(const std::string& title,
                                                              const std::string& text, uint32_t id,
                                                              QWidget* parent,
                                                              const UT_IntRect& rect);
    virtual std::unique_ptr<WU_Label> CreateCentredLabel(const std::string& text, uint32_t id,
                                                         QWidget* parent, const UT_IntRect& rect);
    virtual std::unique_ptr<WU_Label> CreateLabel(const std::string& text, uint32_t id,
                                                  QWidget* parent, const UT_IntRect& rect);
    virtual std::unique_ptr<WU_PaintBox>
    CreatePaintBox(uint32_t id, QWidget* parent, WU_BoxPainter* painter, const UT_IntRect& rect);
    virtual std::unique_ptr<WU_RadioButton> CreateRadioButton(const std::string& text, uint32_t id,
                                                              QWidget* parent,
                                                              const UT_IntRect& rect);
};
