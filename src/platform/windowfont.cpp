#include "platform/windowfont.h"

#include <QApplication>
#include <QStringList>

namespace kirumeo::platform::window {

QFont InterfaceFont(double points) {
    QFont font = QApplication::font();
    QStringList families = {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                            QStringLiteral("Source Han Sans JP"), QStringLiteral("VL PGothic"),
                            QStringLiteral("TakaoPGothic")};
    // Faces that are not installed are skipped; the desktop's font comes last (once, also when
    // the application font is already this one).
    families << font.families();
    families.removeDuplicates();
    font.setFamilies(families);
    font.setPointSizeF(points);
    return font;
}

void UseInterfaceFontEverywhere() {
    // Without a class name this also drops the fonts the platform gives menus and message
    // boxes of their own.
    QApplication::setFont(InterfaceFont(9));
}

} // namespace kirumeo::platform::window
