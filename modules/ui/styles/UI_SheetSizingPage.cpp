/*
 * Fixes the page's size at construction, so it measures without being laid out.
 */
#include "ui/styles/UI_SheetSizingPage.h"

UI_SheetSizingPage::UI_SheetSizingPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(kTemplate));
    setFixedSize(kWidth, kHeight);
}
