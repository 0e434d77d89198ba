#include "bw/BrowserFonts.h"

#include "Font/FontMatcher.h"

#include <QFont>

namespace browser_fonts {

namespace {
QFont Make(bool bold) {
    // The aliases go in before Qt first looks the face up: it keeps the answer.
    (void)FontMatcher::LoadAliases();
    QFont font(QStringLiteral("MS Sans Serif"), 8, bold ? QFont::Bold : QFont::Normal);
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
