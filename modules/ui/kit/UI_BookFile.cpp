/*
 * Tests the last suffix only, so an existing "a.b.QMK" passes, while a folder named "a.qmk" fails
 * at isFile().
 */
#include "ui/kit/UI_BookFile.h"

#include <QFileInfo>
#include <QString>

bool UI_IsBookFile(const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    return file.isFile() &&
           file.suffix().compare(
               QString::fromUtf8(kUI_BookFileExtension.data(),
                                 static_cast<qsizetype>(kUI_BookFileExtension.size())),
               Qt::CaseInsensitive) == 0;
}
