#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The font faces the user can choose from.
namespace kirumeo::platform {

// The face names of the installed fonts, one per typeface, in `locale`'s collation order.
QStringList InstalledFontFaces(const QLocale& locale = QLocale());

// `faces` in `locale`'s collation order; equal names keep their order.
QStringList SortFontFaces(QStringList faces, const QLocale& locale);

} // namespace kirumeo::platform
