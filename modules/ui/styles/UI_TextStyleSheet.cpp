/*
 * Assembles the property sheet for one named style: it passes the caption and the apply target to
 * the base sheet, adds the style's name to the title and then adds five pages.
 */
#include "ui/styles/UI_TextStyleSheet.h"

#include "ui/styles/UI_FontPropertyPage.h"
#include "ui/styles/UI_TabsPropertyPage.h"
#include "ui/styles/UI_TextDirectionPropertyPage.h"
#include "ui/styles/UI_TextFormatPropertyPage.h"
#include "ui/styles/UI_TextStyleInfoPropertyPage.h"

UI_TextStyleSheet::UI_TextStyleSheet(const std::string& styleName, ApplyTarget target,
                                     QWidget* parent)
    : UI_StylePropertySheet(kCaption, std::move(target), parent, 0) {
    // Extends the title already in place, so a title "Style" and a style "Body" give "Style -
    // Body".
    setWindowTitle(windowTitle() + " - " + QString::fromStdString(styleName));
    (void)AddStylePage(new UI_FontPropertyPage);
    (void)AddStylePage(new UI_TextFormatPropertyPage);
    (void)AddStylePage(new UI_TabsPropertyPage);
    (void)AddStylePage(new UI_TextDirectionPropertyPage);
    (void)AddStylePage(new UI_TextStyleInfoPropertyPage);
}
