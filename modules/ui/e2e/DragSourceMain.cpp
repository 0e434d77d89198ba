// A file manager's drag for the end-to-end tests: a small window of another process that presses
// the pointer's button on itself, drags the files named on its command line out as a URI list
// (their paths also as plain text), moves the pointer to the screen point given and lets go
// there. The pointer moves through the X server's test extension, so the program under test gets
// the drag by the window system's own protocol, as from any other program.
//
// quillmark-drag-source <x> <y> <file>...: exit code 0 when the drop was taken, 1 when refused,
// 2 when the command line or the X server is wrong. The action taken is printed.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kWindowSize = 40;
constexpr int kSteps = 12;
constexpr int kStepMilliseconds = 40;
// Moves over the target after the last step, so that its answer arrives before the release.
constexpr int kRestingSteps = 6;

// The server's pointer, moved and pressed as a person's hand would.
class FakePointer {
public:
    FakePointer() : display_(XOpenDisplay(nullptr)) {}
    ~FakePointer() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;

    bool Usable() const {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        return display_ != nullptr &&
               XTestQueryExtension(display_, &event, &error, &major, &minor) != 0;
    }
    void MoveTo(const QPoint& point) {
        XTestFakeMotionEvent(display_, -1, point.x(), point.y(), CurrentTime);
        XFlush(display_);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XFlush(display_);
    }

private:
    Display* display_;
};

class DragSource : public QWidget {
public:
    DragSource(FakePointer& pointer, QPoint target, QList<QUrl> files)
        : pointer_(pointer), target_(target), files_(std::move(files)) {
        setWindowTitle("Drag source");
    }

    int Result() const { return result_; }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        data->setUrls(files_);
        QStringList paths;
        for (const QUrl& file : files_) {
            paths << file.toLocalFile();
        }
        data->setText(paths.join('\n'));
        QDrag drag(this);
        drag.setMimeData(data);
        // The drag's own loop runs while the pointer travels; the timer walks it there.
        const QPoint start = mapToGlobal(rect().center());
        auto* walk = new QTimer(this);
        int step = 0;
        connect(walk, &QTimer::timeout, this, [this, walk, start, step]() mutable {
            ++step;
            if (step <= kSteps) {
                pointer_.MoveTo(start + (target_ - start) * step / kSteps);
            } else if (step <= kSteps + kRestingSteps) {
                pointer_.MoveTo(target_ + QPoint(step % 2, 0));
            } else {
                walk->stop();
                pointer_.Button(false);
            }
        });
        walk->start(kStepMilliseconds);
        const Qt::DropAction action =
            drag.exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        walk->stop();
        std::printf("%s\n", action == Qt::CopyAction   ? "copy"
                            : action == Qt::MoveAction ? "move"
                            : action == Qt::LinkAction ? "link"
                                                       : "refused");
        std::fflush(stdout);
        result_ = action == Qt::IgnoreAction ? 1 : 0;
        QTimer::singleShot(0, qApp, [this] { QApplication::exit(result_); });
    }

private:
    FakePointer& pointer_;
    QPoint target_;
    QList<QUrl> files_;
    int result_ = 1;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    bool xOk = false;
    bool yOk = false;
    const int x = args.size() > 3 ? args[1].toInt(&xOk) : 0;
    const int y = args.size() > 3 ? args[2].toInt(&yOk) : 0;
    FakePointer pointer;
    if (!xOk || !yOk || !pointer.Usable()) {
        std::fprintf(stderr, "usage: quillmark-drag-source <x> <y> <file>... (under X)\n");
        return 2;
    }
    QList<QUrl> files;
    for (qsizetype i = 3; i < args.size(); ++i) {
        files << QUrl::fromLocalFile(args[i]);
    }
    DragSource source(pointer, QPoint(x, y), files);
    // In the screen's bottom right corner, clear of the program's window.
    const QRect screen = QApplication::primaryScreen()->geometry();
    source.setGeometry(screen.right() - 2 * kWindowSize, screen.bottom() - 2 * kWindowSize,
                       kWindowSize, kWindowSize);
    source.show();
    QTimer::singleShot(300, &source, [&] {
        pointer.MoveTo(source.mapToGlobal(source.rect().center()));
        pointer.Button(true);
    });
    // A drag that never starts or never ends is a failure, not a hang.
    QTimer::singleShot(15000, &app, [] { QApplication::exit(1); });
    return app.exec();
}
