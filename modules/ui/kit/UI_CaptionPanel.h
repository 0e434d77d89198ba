#pragma once

#include <QGroupBox>

#include <cstdint>

// A captioned frame around one child window (the workspace view, the tip panel): the child fills
// the frame below its caption.
class UI_CaptionPanel : public QGroupBox {
public:
    // The caption is the numbered string `captionId`; one that cannot be loaded leaves it empty.
    explicit UI_CaptionPanel(uint32_t captionId, QWidget* parent = nullptr);

    // Makes `child` the panel's child and returns the one before.
    QWidget* SetChild(QWidget* child);
    QWidget* Child() const { return child_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* child_ = nullptr;
};
