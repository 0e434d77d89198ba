#include "bw/BrowserFonts.h"

#include <QFont>

namespace browser_fonts {

namespace {
QFont Make(bool bold) {
    QFont font(QStringLiteral("Sans Serif"), 8, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
} // namespace

const QFont& Normal() {
    static const QFont font = Make(false);
    return font;
}

const QFont& Bold() {
    static const QFont font = Make(true);
    return font;
}

} // namespace browser_fonts
