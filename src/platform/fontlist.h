#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The font faces the user can choose from.
namespace kirumeo::platform {

// The family names of the installed fonts, each once (without the foundry that Qt adds to a
// family several foundries make), in `locale`'s collation order. Generic family names
// (IsGenericFamily) are not typefaces and are left out.
QStringList InstalledFontFaces(const QLocale& locale = QLocale());

// Whether `family` is one of the generic names that fontconfig's configuration defines as
// aliases standing for some installed face ("serif", "sans-serif", "monospace", "cursive",
// "fantasy", "system-ui", "emoji", "math", and the spellings "sans", "sans serif" and "mono"
// that it accepts for them), in any case. Qt lists "Serif", "Sans Serif" and "Monospace" among
// the families although no font of that name is installed.
bool IsGenericFamily(const QString& family);

// `family` without the " [Foundry]" tag Qt gives a family that several foundries make.
QString FamilyName(const QString& family);

// `faces` in `locale`'s collation order; equal names keep their order.
QStringList SortFontFaces(QStringList faces, const QLocale& locale);

} // namespace kirumeo::platform
