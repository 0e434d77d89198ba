#pragma once

#include "Utility/UT_IntRect.h"

#include <QRect>
#include <QString>

#include <string_view>

// Conversions between the program's own values and Qt's, shared by the widgets.
namespace wq {

// Left and top included, right and bottom excluded, as everywhere in the program.
inline QRect ToQRect(const UT_IntRect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace wq
