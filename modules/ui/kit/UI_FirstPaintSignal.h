#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string_view>

class QWidget;

// The start-up benchmark's signal. When the environment variable QM_FIRST_PAINT_FD names an
// open file descriptor, the program writes one line to it once its main window has painted
// with a book open ("painted <CLOCK_MONOTONIC nanoseconds>") and then ends as after File Exit.
// Without the variable nothing is watched.
class UI_FirstPaintSignal : public QObject {
public:
    static constexpr std::string_view kVariable = "QM_FIRST_PAINT_FD";

    // The descriptor a value of the variable names: a decimal number of 3 or more (never the
    // standard streams) that is open in this process. Nothing for any other value.
    static std::optional<int> DescriptorFrom(const char* value);
    static std::optional<int> DescriptorFromEnvironment();

    // Watches `window`'s paints; `bookOpen` tells whether the book the paint shows is open.
    // `window` must outlive the object.
    UI_FirstPaintSignal(QWidget& window, int fd, std::function<bool()> bookOpen);

    bool Signalled() const { return signalled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Signal();

    int fd_;
    std::function<bool()> bookOpen_;
    bool painted_ = false;
    bool signalled_ = false;
};
