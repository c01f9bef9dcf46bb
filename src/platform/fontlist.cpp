#include "platform/fontlist.h"

#include <QCollator>
#include <QFontDatabase>
#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace kirumeo::platform {

bool IsGenericFamily(const QString& family) {
    // A closed set: the names fontconfig's own configuration files define as aliases, which
    // every installation has. Any other family name that Qt lists is a font installed under
    // that name.
    static const char16_t* const kGenericNames[] = {
        u"serif", u"sans-serif", u"monospace", u"cursive",    u"fantasy", u"system-ui",
        u"emoji", u"math",       u"sans",      u"sans serif", u"mono"};
    const QString name = family.trimmed();
    return std::any_of(
        std::begin(kGenericNames), std::end(kGenericNames), [&name](const char16_t* generic) {
            return name.compare(QString::fromUtf16(generic), Qt::CaseInsensitive) == 0;
        });
}

QString FamilyName(const QString& family) {
    // Qt tells apart families that several foundries make as "C059 [UKWN]"; a page names the
    // family alone.
    const qsizetype tag = family.lastIndexOf(u" ["_s);
    if (tag > 0 && family.endsWith(u']'))
        return family.left(tag);
    return family;
}

QStringList InstalledFontFaces(const QLocale& locale) {
    QStringList faces;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        // Private families are the system's own user-interface fonts, not for documents; a
        // generic name stands for whichever face the font configuration picks, and a page's
        // reader may have none of that name.
        if (QFontDatabase::isPrivateFamily(family) || IsGenericFamily(family))
            continue;
        const QString name = FamilyName(family);
        if (!faces.contains(name))
            faces << name;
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
