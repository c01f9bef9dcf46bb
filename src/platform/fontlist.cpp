#include "platform/fontlist.h"

#include <QCollator>
#include <QFontDatabase>
#include <algorithm>

namespace kirumeo::platform::mEnumFonts {

QStringList FontFaces(const QLocale& locale) {
    QStringList faces;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        // Private families are the system's own user-interface fonts, not for documents.
        if (!QFontDatabase::isPrivateFamily(family))
            faces << family;
    }
    return SortFaces(std::move(faces), locale);
}

QStringList SortFaces(QStringList faces, const QLocale& locale) {
    const QCollator collator(locale);
    std::stable_sort(faces.begin(), faces.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return faces;
}

} // namespace kirumeo::platform::mEnumFonts
