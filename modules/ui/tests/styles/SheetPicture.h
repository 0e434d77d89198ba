#pragma once

// What the screenshot of a style sheet must show: the captions of its tabs, the text of every
// label of the page shown, and that page's controls inside the page (none cut off).

#include "ScreenTesting/QtWindowShot.h"

#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

inline void ExpectSheetPictureShowsPage(const std::filesystem::path& file, QWidget& sheet,
                                        QTabWidget& tabs) {
    SCOPED_TRACE(file.string());
    const QImage picture(QString::fromStdString(file.string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), sheet.size());
    QTabBar& bar = *tabs.tabBar();
    for (int i = 0; i < bar.count(); ++i) {
        const QRect tab = bar.tabRect(i).translated(bar.mapTo(&sheet, QPoint(0, 0)));
        EXPECT_TRUE(screen_testing::ShowsInk(picture, tab)) << "tab " << i;
    }
    QWidget& page = *tabs.currentWidget();
    const QRect pageArea(QPoint(0, 0), page.size());
    for (QWidget* child : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) {
            continue;
        }
        EXPECT_TRUE(pageArea.contains(child->geometry())) << child->objectName().toStdString();
        auto* label = qobject_cast<QLabel*>(child);
        if (label != nullptr && !label->text().trimmed().isEmpty()) {
            const QRect area(label->mapTo(&sheet, QPoint(0, 0)), label->size());
            EXPECT_TRUE(screen_testing::ShowsInk(picture, area)) << label->text().toStdString();
        }
    }
}
