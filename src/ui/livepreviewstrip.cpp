#include "ui/livepreviewstrip.h"

#include "core/colorspace.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kirumeo::ui {
namespace {

// The band's margins around the box (left, right, below) and the box's padding, in pixels.
constexpr int kMargin = 8;
constexpr int kPadding = 4;
// The largest HTML size's pixel size.
constexpr int kLargestPixelSize = 48;

const QColor kWhiteBackground(255, 255, 255);
const QColor kBlackBackground(0, 0, 0);

QColor ToQColor(core::ColorValue color) {
    return {core::RedOf(color), core::GreenOf(color), core::BlueOf(color)};
}

} // namespace

LivePreviewStrip::LivePreviewStrip(QWidget* parent) : QWidget(parent) {
    setToolTip(QStringLiteral("クリックすると背景を白と黒で切り替えます"));
    setCursor(Qt::PointingHandCursor);
    setTextFont(font(), PixelSizeForHtmlSize(QString()));
}

int LivePreviewStrip::PixelSizeForHtmlSize(const QString& size) {
    static constexpr int kPixels[] = {10, 13, 16, 18, 24, 32, 48};
    if (size.size() == 1 && size[0] >= u'1' && size[0] <= u'7')
        return kPixels[size[0].unicode() - u'1'];
    return kPixels[2];
}

int LivePreviewStrip::BandHeight(const QFont& font) {
    QFont largest = font;
    largest.setPixelSize(kLargestPixelSize);
    return QFontMetrics(largest).height() + 2 * kPadding + 2 + kMargin;
}

QSize LivePreviewStrip::sizeHint() const {
    return {QWidget::sizeHint().width(), BandHeight(font())};
}

void LivePreviewStrip::setContent(const QString& text, const core::GradientOptions& options) {
    m_text = text;
    m_units =
        core::GradientUnits(std::u16string_view(reinterpret_cast<const char16_t*>(m_text.utf16()),
                                                static_cast<std::size_t>(m_text.size())),
                            options);
    m_firstUnit = std::min(m_firstUnit, m_units.empty() ? 0 : m_units.size() - 1);
    keepCursorInView();
    update();
}

void LivePreviewStrip::setTextFont(const QFont& font, int pixelSize) {
    QFont textFont = font;
    textFont.setPixelSize(pixelSize);
    if (textFont == m_textFont)
        return;
    m_textFont = textFont;
    keepCursorInView();
    update();
}

void LivePreviewStrip::setCursorPosition(int position) {
    // The unit that holds the code unit at `position`: the last one starting at or before it.
    const auto after =
        std::upper_bound(m_units.begin(), m_units.end(), static_cast<std::size_t>(position),
                         [](std::size_t p, const core::GradientUnit& u) { return p < u.start; });
    const std::size_t unit = after == m_units.begin() ? 0 : after - m_units.begin() - 1;
    if (unit == m_cursorUnit)
        return;
    m_cursorUnit = unit;
    keepCursorInView();
    update();
}

void LivePreviewStrip::setDark(bool dark) {
    if (dark == m_dark)
        return;
    m_dark = dark;
    update();
}

QColor LivePreviewStrip::backgroundColor() const {
    return m_dark ? kBlackBackground : kWhiteBackground;
}

QRect LivePreviewStrip::boxRect() const {
    return QRect(kMargin, 0, width() - 2 * kMargin, height() - kMargin);
}

int LivePreviewStrip::advance(std::size_t unit) const {
    const core::GradientUnit& u = m_units[unit];
    return QFontMetrics(m_textFont)
        .horizontalAdvance(
            m_text.mid(static_cast<qsizetype>(u.start), static_cast<qsizetype>(u.length)));
}

int LivePreviewStrip::baseline() const {
    // The line centred in the box.
    const QFontMetrics metrics(m_textFont);
    const QRect box = boxRect();
    return box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
}

void LivePreviewStrip::keepCursorInView() {
    if (m_units.empty()) {
        m_firstUnit = 0;
        return;
    }
    const int room = boxRect().width() - 2 * kPadding;
    const std::size_t cursor = std::min(m_cursorUnit, m_units.size() - 1);
    if (cursor < m_firstUnit) {
        m_firstUnit = cursor;
        return;
    }
    // Going back from the cursor as far as the box has room; never further than the first unit
    // in view, so the view moves only when the cursor would leave it.
    int used = 0;
    std::size_t first = cursor + 1;
    while (first > m_firstUnit) {
        const int width = advance(first - 1);
        if (used + width > room && first <= cursor)
            break;
        used += width;
        --first;
    }
    m_firstUnit = first;
    // Room left behind the last unit (the text got shorter): show more of its beginning.
    std::size_t last = m_firstUnit;
    used = 0;
    while (last < m_units.size() && used <= room)
        used += advance(last++);
    while (used < room && m_firstUnit > 0) {
        const int width = advance(m_firstUnit - 1);
        if (used + width > room)
            break;
        used += width;
        --m_firstUnit;
    }
}

QRect LivePreviewStrip::unitRect(std::size_t index) const {
    if (index < m_firstUnit || index >= m_units.size())
        return {};
    const QRect box = boxRect();
    const QFontMetrics metrics(m_textFont);
    int x = box.left() + kPadding;
    for (std::size_t unit = m_firstUnit; unit < index; ++unit) {
        x += advance(unit);
        if (x >= box.right())
            return {};
    }
    const int top = baseline() - metrics.ascent();
    return QRect(x, top, advance(index), metrics.height()).intersected(box);
}

void LivePreviewStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = boxRect();
    painter.fillRect(box, backgroundColor());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setClipRect(box.adjusted(1, 1, -1, -1));
    painter.setFont(m_textFont);

    // A unit that the markup leaves bare takes the page's own text colour.
    const QColor bare = m_dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    const int y = baseline();
    int x = box.left() + kPadding;
    for (std::size_t unit = m_firstUnit; unit < m_units.size() && x < box.right(); ++unit) {
        const core::GradientUnit& u = m_units[unit];
        const QString piece =
            m_text.mid(static_cast<qsizetype>(u.start), static_cast<qsizetype>(u.length));
        painter.setPen(u.color ? ToQColor(*u.color) : bare);
        painter.drawText(QPoint(x, y), piece);
        x += QFontMetrics(m_textFont).horizontalAdvance(piece);
    }
}

void LivePreviewStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setDark(!m_dark);
    emit darkToggled(m_dark);
}

void LivePreviewStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepCursorInView();
}

} // namespace kirumeo::ui

// Compiled here rather than in the library-wide moc file, so a program that uses only this
// widget links only this widget.
#include "moc_livepreviewstrip.cpp"
