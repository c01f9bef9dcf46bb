#include "platform/fontlist.h"

#include <QCollator>
#include <QFontDatabase>
#include <algorithm>

namespace kirumeo::platform {

QStringList InstalledFontFaces(const QLocale& locale) {
    QStringList faces;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        // Private families are the system's own user-interface fonts, not for documents.
        if (!QFontDatabase::isPrivateFamily(family))
            faces << family;
    }
    return SortFontFaces(std::move(faces), locale);
}

QStringList SortFontFaces(QStringList faces, const QLocale& locale) {
    const QCollator collator(locale);
    std::stable_sort(faces.begin(), faces.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return faces;
}

} // namespace kirumeo::platform
