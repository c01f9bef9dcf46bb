#include "ui/colorsliderpopup.h"

#include "core/colorcode.h"
#include "platform/readablecolor.h"
#include "platform/twips.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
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
    palette.setColor(QPalette::WindowText, platform::ReadableOn(color, palette));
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

ColorSliderPopup::ColorSliderPopup(std::array<QLineEdit*, 2> colorEdits, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_colorEdits{
                                                               QPointer<QLineEdit>(colorEdits[0]),
                                                               QPointer<QLineEdit>(colorEdits[1])} {
    // A zero-size window is taken off the screen by the window system, which also takes the
    // activation away and would hide the popup on the first unrolling step; one pixel keeps
    // it mapped and looks the same.
    setMinimumSize(1, 1);
    resize(twips::Size(kWidth, kHeight));

    static constexpr int kBarLeft[3] = {120, 480, 840};
    auto* barStyle = new SquareThumbStyle;
    barStyle->setParent(this);
    for (std::size_t k = 0; k < sliders.size(); ++k) {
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
        connect(bar, &QScrollBar::valueChanged, this, &ColorSliderPopup::sliderChanged);
        sliders[k] = bar;
    }
    m_redLabel = MakeLabel(this, QStringLiteral("R"), QColor(255, 0, 0), kBarLeft[0]);
    m_greenLabel = MakeLabel(this, QStringLiteral("G"), QColor(0, 128, 0), kBarLeft[1]);
    m_blueLabel = MakeLabel(this, QStringLiteral("B"), QColor(0, 0, 255), kBarLeft[2]);
    // What a screen reader says for each bar; the letters under them are only drawn.
    sliders[0]->setAccessibleName(tr("赤"));
    sliders[1]->setAccessibleName(tr("緑"));
    sliders[2]->setAccessibleName(tr("青"));
    setWindowTitle(tr("色の微調整"));
    setAccessibleName(tr("色の微調整"));
    const std::pair<QObject*, const char*> named[] = {
        {sliders[0], "redSlider"}, {sliders[1], "greenSlider"},  {sliders[2], "blueSlider"},
        {m_redLabel, "redLabel"},  {m_greenLabel, "greenLabel"}, {m_blueLabel, "blueLabel"},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QString::fromLatin1(name));
}

QLineEdit* ColorSliderPopup::field() const {
    if (fieldIndex != 0 && fieldIndex != 1)
        return nullptr;
    return m_colorEdits[static_cast<std::size_t>(fieldIndex)];
}

void ColorSliderPopup::showActivated() {
    // A popup still shown (the window system has not reported the press elsewhere as a
    // deactivation yet) stays shown and is simply loaded for the field it now edits; hiding
    // and showing it again would leave Qt thinking it inactive, and then no click elsewhere
    // would hide it.
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && active != this)
        m_opener = active;
    show();
    activateWindow();
    // The arrow keys and Page Up/Down move the slider with the focus, Tab goes to the next.
    if (focusWidget() == nullptr)
        sliders[0]->setFocus();
    // The loading belongs to the activation but runs here, once per showing, so it does not
    // depend on when the window system reports the activation.
    loadSliders();
}

bool ColorSliderPopup::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) {
        // Any click outside the popup ends it; it keeps its slider values until the next
        // showing reloads them.
        hide();
    }
    return QWidget::event(event);
}

void ColorSliderPopup::keyPressEvent(QKeyEvent* event) {
    // Escape ends the popup as a click elsewhere does; the field keeps what the sliders wrote.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        hide();
        if (m_opener != nullptr)
            m_opener->activateWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ColorSliderPopup::loadSliders() {
    const QLineEdit* colorEdits = field();
    if (colorEdits == nullptr)
        return;
    // Read once: the rewrites caused by the first bars do not change what the later ones read.
    const QString text = colorEdits->text();
    // The pairs 1, 3 and 5 of the six digits the field stands for: a field of exactly six
    // hexadecimal digits as it is, any other text from its second character on (so "#FF8000"
    // reads FF, 80, 00 and "FF8000" too, as its swatch shows it).
    const std::u16string_view digits = core::ColorFieldDigits(View(text));
    for (std::size_t k = 0; k < sliders.size(); ++k) {
        sliders[k]->setMinimum(kBarMinimum);
        sliders[k]->setMaximum(kBarMaximum);
        sliders[k]->setValue(-core::PairValueAt(digits, 2 * k + 1));
    }
}

void ColorSliderPopup::sliderChanged() {
    QLineEdit* colorEdits = field();
    if (colorEdits == nullptr)
        return;
    const core::ColorValue color =
        -sliders[0]->value() + 256 * -sliders[1]->value() + 65536 * -sliders[2]->value();
    colorEdits->setText(u'#' + QString::fromStdU16String(core::ColorToHex(color)));
}

void ColorSliderPopup::paintEvent(QPaintEvent*) {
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
    painter.drawLine(0, bottom, 0, 0); // left edge
    painter.drawLine(right, 0, 0, 0);  // top edge
    painter.setPen(activeCaption);
    painter.drawLine(right, bottom, right, 0); // right edge
    painter.setPen(inactiveCaption);
    painter.drawLine(0, bottom, right, bottom); // bottom edge
}

void openColorSliders(Qt::MouseButton button, std::int16_t index,
                      const settings::Settings& settings, const QWidget& client,
                      const QWidget& swatch, const QWidget& colorEdit,
                      const std::function<ColorSliderPopup&()>& popup) {
    if (button != Qt::RightButton || !settings.colorSlidersOn())
        return;
    ColorSliderPopup& bar = popup();
    bar.fieldIndex = index;

    // In twips, added in single precision from left to right. The outer size less the client
    // size stands for the title bar, menu bar and borders; the swatch position is taken inside
    // the colour frame, and the top adds the field's height, not the swatch's.
    const QWidget& main = *client.window();
    const QRect outer = main.frameGeometry();
    const auto tw = [](int pixels) { return static_cast<float>(twips::FromPixels(pixels)); };
    const int top = twips::ToPixels(tw(outer.height()) - tw(client.height()) + tw(outer.y()) +
                                    tw(swatch.y()) + tw(colorEdit.height()));
    const int left = twips::ToPixels(tw(outer.width()) - tw(client.width()) + tw(outer.x()) +
                                     tw(swatch.x()) + tw(swatch.width()));
    // Placed before the first showing as well: a window mapped without a place of its own is
    // put where the window manager likes, and a move sent while it maps the window is lost.
    if (!bar.isVisible())
        bar.move(left, top);
    bar.showActivated();
    bar.move(bar.x(), top);
    bar.move(left, bar.y());

    if (settings.colorSlidersSmooth()) {
        unrollColorSliders(bar);
    } else {
        SetWidthTwips(bar, ColorSliderPopup::kWidth);
        SetHeightTwips(bar, ColorSliderPopup::kHeight);
    }
}

void unrollColorSliders(ColorSliderPopup& bar) {
    const QPointer<ColorSliderPopup> alive(&bar);
    int width = 0;
    int height = 0;
    for (;;) {
        SetWidthTwips(bar, static_cast<float>(width));
        SetHeightTwips(bar, static_cast<float>(height));
        width = std::min(width + kStep, ColorSliderPopup::kWidth);
        height += kStep;
        if (height > ColorSliderPopup::kHeight)
            break;
        QCoreApplication::processEvents();
        if (alive.isNull())
            return;
    }
    SetHeightTwips(bar, ColorSliderPopup::kHeight);
}

} // namespace kirumeo::ui
