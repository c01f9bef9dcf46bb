#include "ui/frmsbform.h"

#include "core/colorcode.h"
#include "platform/twips.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <algorithm>

namespace kirumeo::ui {
namespace {

namespace twips = platform::twips;

constexpr int kBarMinimum = -255;
constexpr int kBarMaximum = 0;
constexpr int kStep = 50; // twips per unrolling step, in both directions

// Square thumbs, as long as the bar is wide. The style's own minimum thumb is about half the
// groove of these short bars, which would leave the thumb little room to travel over 256 values.
class SquareThumbStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ScrollBarSliderMin && widget != nullptr)
            return widget->width();
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QColor color, int left) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->move(twips::Point(left, 1440));
    label->adjustSize();
    return label;
}

void SetWidthTwips(QWidget& window, float width) {
    window.resize(twips::ToPixels(width), window.height());
}

void SetHeightTwips(QWidget& window, float height) {
    window.resize(window.width(), twips::ToPixels(height));
}

} // namespace

frmSbform::frmSbform(std::array<QLineEdit*, 2> txtColor, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_txtColor{
                                                               QPointer<QLineEdit>(txtColor[0]),
                                                               QPointer<QLineEdit>(txtColor[1])} {
    // A zero-size window is taken off the screen by the window system, which also takes the
    // activation away and would hide the popup on the first unrolling step; one pixel keeps
    // it mapped and looks the same.
    setMinimumSize(1, 1);
    resize(twips::Size(kWidth, kHeight));

    static constexpr int kBarLeft[3] = {120, 480, 840};
    auto* barStyle = new SquareThumbStyle;
    barStyle->setParent(this);
    for (std::size_t k = 0; k < vsbColor.size(); ++k) {
        QScrollBar* bar = new QScrollBar(Qt::Vertical, this);
        bar->setStyle(barStyle);
        bar->setGeometry(twips::Rect(kBarLeft[k], 120, 195, 1215));
        bar->setRange(kBarMinimum, kBarMaximum);
        bar->setSingleStep(1);
        bar->setPageStep(5);
        // A dragged thumb reports once, on release.
        bar->setTracking(false);
        // The arrow keys and Page Up/Down step the bar with the keyboard focus.
        bar->setFocusPolicy(Qt::StrongFocus);
        connect(bar, &QScrollBar::valueChanged, this, &frmSbform::sliderChanged);
        vsbColor[k] = bar;
    }
    Label1 = MakeLabel(this, QStringLiteral("R"), QColor(255, 0, 0), kBarLeft[0]);
    Label2 = MakeLabel(this, QStringLiteral("G"), QColor(0, 128, 0), kBarLeft[1]);
    Label3 = MakeLabel(this, QStringLiteral("B"), QColor(0, 0, 255), kBarLeft[2]);
}

QLineEdit* frmSbform::field() const {
    if (colIndex != 0 && colIndex != 1)
        return nullptr;
    return m_txtColor[static_cast<std::size_t>(colIndex)];
}

void frmSbform::showActivated() {
    // A popup still shown (the window system has not reported the press elsewhere as a
    // deactivation yet) stays shown and is simply loaded for the field it now edits; hiding
    // and showing it again would leave Qt thinking it inactive, and then no click elsewhere
    // would hide it.
    show();
    activateWindow();
    // The loading belongs to the activation but runs here, once per showing, so it does not
    // depend on when the window system reports the activation.
    loadSliders();
}

bool frmSbform::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) {
        // Any click outside the popup ends it; it keeps its slider values until the next
        // showing reloads them.
        hide();
    }
    return QWidget::event(event);
}

void frmSbform::loadSliders() {
    const QLineEdit* txtColor = field();
    if (txtColor == nullptr)
        return;
    // Read once: the rewrites caused by the first bars do not change what the later ones read.
    const QString text = txtColor->text();
    for (std::size_t k = 0; k < vsbColor.size(); ++k) {
        vsbColor[k]->setMinimum(kBarMinimum);
        vsbColor[k]->setMaximum(kBarMaximum);
        vsbColor[k]->setValue(-core::PairValueAt(View(text), 2 * k + 2));
    }
}

void frmSbform::sliderChanged() {
    QLineEdit* txtColor = field();
    if (txtColor == nullptr)
        return;
    const core::ColorValue color =
        -vsbColor[0]->value() + 256 * -vsbColor[1]->value() + 65536 * -vsbColor[2]->value();
    txtColor->setText(u'#' + QString::fromStdU16String(core::ColorToHex(color)));
}

void frmSbform::paintEvent(QPaintEvent*) {
    // A one-pixel frame along the edges of the borderless window, in the colours of title
    // bars as the main window's separator reads them from the palette: an inactive title
    // bar's text in the pale Light role (left and top), an inactive title bar in the mid grey
    // of the Dark role (bottom), an active title bar in the Highlight role (right).
    const QPalette& p = palette();
    const QColor inactiveCaptionText = p.color(QPalette::Light);
    const QColor activeCaption = p.color(QPalette::Highlight);
    const QColor inactiveCaption = p.color(QPalette::Dark);
    const int right = twips::ToPixels(1200);
    const int bottom = twips::ToPixels(1680);
    QPainter painter(this);
    painter.setPen(inactiveCaptionText);
    painter.drawLine(0, bottom, 0, 0); // Line1, left edge
    painter.drawLine(right, 0, 0, 0);  // Line2, top edge
    painter.setPen(activeCaption);
    painter.drawLine(right, bottom, right, 0); // Line3, right edge
    painter.setPen(inactiveCaption);
    painter.drawLine(0, bottom, right, bottom); // Line4, bottom edge
}

void OpenColorBar(Qt::MouseButton button, std::int16_t index, const settings::Settings& settings,
                  const QWidget& client, const QWidget& picColor, const QWidget& txtColor,
                  const std::function<frmSbform&()>& sbform) {
    if (button != Qt::RightButton || settings.ShowColorBar == 0)
        return;
    frmSbform& bar = sbform();
    bar.colIndex = index;
    bar.showActivated();

    // In twips, added in single precision from left to right. The outer size less the client
    // size stands for the title bar, menu bar and borders; the swatch position is taken inside
    // the colour frame, and the top adds the field's height, not the swatch's.
    const QWidget& main = *client.window();
    const QRect outer = main.frameGeometry();
    const auto tw = [](int pixels) { return static_cast<float>(twips::FromPixels(pixels)); };
    const float top = tw(outer.height()) - tw(client.height()) + tw(outer.y()) + tw(picColor.y()) +
                      tw(txtColor.height());
    bar.move(bar.x(), twips::ToPixels(top));
    const float left = tw(outer.width()) - tw(client.width()) + tw(outer.x()) + tw(picColor.x()) +
                       tw(picColor.width());
    bar.move(twips::ToPixels(left), bar.y());

    if (settings.SmoothColorBar == 1) {
        UnrollColorBar(bar);
    } else {
        SetWidthTwips(bar, frmSbform::kWidth);
        SetHeightTwips(bar, frmSbform::kHeight);
    }
}

void UnrollColorBar(frmSbform& bar) {
    const QPointer<frmSbform> alive(&bar);
    int width = 0;
    int height = 0;
    for (;;) {
        SetWidthTwips(bar, static_cast<float>(width));
        SetHeightTwips(bar, static_cast<float>(height));
        width = std::min(width + kStep, frmSbform::kWidth);
        height += kStep;
        if (height > frmSbform::kHeight)
            break;
        QCoreApplication::processEvents();
        if (alive.isNull())
            return;
    }
    SetHeightTwips(bar, frmSbform::kHeight);
}

} // namespace kirumeo::ui
