#include "platform/etchedframe.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <qdrawutil.h>

namespace kirumeo::platform {
namespace {

// The group boxes this style draws itself; a checkable one keeps the base style's check box.
const QStyleOptionGroupBox* OwnGroupBox(QStyle::ComplexControl control,
                                        const QStyleOptionComplex* option) {
    if (control != QStyle::CC_GroupBox)
        return nullptr;
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (box == nullptr || (box->subControls & QStyle::SC_GroupBoxCheckBox))
        return nullptr;
    return box;
}

} // namespace

EtchedFrameStyle::EtchedFrameStyle() = default;

QRect EtchedFrameStyle::BorderRect(const QGroupBox& box) {
    // What QGroupBox hands its style when it paints.
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!box.title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    option.features = box.isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame,
                                       &box);
}

QRect EtchedFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl subControl, const QWidget* widget) const {
    const QStyleOptionGroupBox* box = OwnGroupBox(control, option);
    if (box == nullptr)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    const QRect& all = box->rect;
    const int lineHeight = box->fontMetrics.height();
    switch (subControl) {
    case SC_GroupBoxFrame:
        // From the middle of the caption line down.
        return all.adjusted(0, lineHeight / 2, 0, 0);
    case SC_GroupBoxLabel: {
        if (box->text.isEmpty())
            return {};
        const int textWidth = box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width();
        return {all.left() + kCaptionLeft, all.top(), textWidth + 2 * kCaptionGap, lineHeight};
    }
    case SC_GroupBoxContents:
        // Inside the border and below the caption.
        return all.adjusted(kBorderWidth, std::max(lineHeight, lineHeight / 2 + kBorderWidth),
                            -kBorderWidth, -kBorderWidth);
    default:
        return {};
    }
}

void EtchedFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const {
    const QStyleOptionGroupBox* box = OwnGroupBox(control, option);
    if (box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->save();
    if (box->subControls & SC_GroupBoxFrame) {
        // The border stops short of the caption on both sides.
        QRegion region(box->rect);
        if (!label.isEmpty())
            region -= label;
        painter->setClipRegion(region);
        const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
        // Sunken with one line each: a dark rectangle and a light one a pixel further in,
        // together kBorderWidth wide.
        qDrawShadeRect(painter, frame, box->palette, true, 1, 0);
        painter->setClipping(false);
    }
    if ((box->subControls & SC_GroupBoxLabel) && !label.isEmpty()) {
        // QGroupBox passes the caption colour its style asks for; the window text otherwise.
        QPalette::ColorRole role = QPalette::WindowText;
        if (box->textColor.isValid() && (box->state & State_Enabled)) {
            painter->setPen(box->textColor);
            role = QPalette::NoRole;
        }
        proxy()->drawItemText(painter, label, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                              (box->state & State_Enabled) != 0, box->text, role);
    }
    painter->restore();
}

int EtchedFrameStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
    // The caption sits on the border's top edge, not above it.
    if (hint == SH_GroupBox_TextLabelVerticalAlignment)
        return Qt::AlignVCenter;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace kirumeo::platform
