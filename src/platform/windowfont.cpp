#include "platform/windowfont.h"

#include <QApplication>
#include <QStringList>

namespace kirumeo::platform::window {

QFont InterfaceFont(double points) {
    QFont font = QApplication::font();
    QStringList families = {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                            QStringLiteral("Source Han Sans JP"), QStringLiteral("VL PGothic"),
                            QStringLiteral("TakaoPGothic")};
    // Faces that are not installed are skipped; the desktop's font comes last.
    families << font.families();
    font.setFamilies(families);
    font.setPointSizeF(points);
    return font;
}

} // namespace kirumeo::platform::window
