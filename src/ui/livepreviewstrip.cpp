#include "ui/livepreviewstrip.h"

#include "core/colorspace.h"
#include "core/textunits.h"
#include "ui/tooltip.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kirumeo::ui {
namespace {

// The band's margins around the box (left, right, below) and the box's padding, in pixels.
constexpr int kMargin = 8;
constexpr int kPadding = 4;
// The bar of the whole gradient along the box's foot and the room kept for it, in pixels.
constexpr int kOverviewHeight = 4;
constexpr int kOverviewRoom = kOverviewHeight + 3;
// The largest HTML size's pixel size.
constexpr int kLargestPixelSize = 48;

const QColor kWhiteBackground(255, 255, 255);
const QColor kBlackBackground(0, 0, 0);

QColor ToQColor(core::ColorValue color) {
    return {core::RedOf(color), core::GreenOf(color), core::BlueOf(color)};
}

} // namespace

LivePreviewStrip::LivePreviewStrip(QWidget* parent) : QWidget(parent) {
    setToolTip(WrappedToolTip(tr("クリックすると背景を白と黒で切り替えます")));
    setAccessibleName(tr("ライブプレビュー"));
    setAccessibleDescription(
        tr("背景の白と黒は、クリックか 表示 メニューの「プレビューの背景を黒に」で切り替えます"));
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
    return QFontMetrics(largest).height() + 2 * kPadding + 2 + kOverviewRoom + kMargin;
}

QSize LivePreviewStrip::sizeHint() const {
    return {QWidget::sizeHint().width(), BandHeight(font())};
}

void LivePreviewStrip::setContent(const QString& text, const core::GradientOptions& options) {
    m_text = text;
    const std::u16string_view view(reinterpret_cast<const char16_t*>(m_text.utf16()),
                                   static_cast<std::size_t>(m_text.size()));
    m_units = core::GradientUnits(view, options);
    // The clusters as a browser joins them, whatever unit the colours were given to.
    m_pieces.clear();
    std::size_t unit = 0;
    for (core::TextUnitScanner clusters(view, core::TextUnit::Grapheme);;) {
        const std::size_t length = clusters.Next();
        if (length == 0)
            break;
        const std::size_t start = clusters.Position();
        while (unit + 1 < m_units.size() && m_units[unit + 1].start <= start)
            ++unit;
        m_pieces.push_back({start, length, unit});
    }
    m_firstPiece = std::min(m_firstPiece, m_pieces.empty() ? 0 : m_pieces.size() - 1);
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
    // The piece that holds the code unit at `position`: the last one starting at or before it.
    const auto after =
        std::upper_bound(m_pieces.begin(), m_pieces.end(), static_cast<std::size_t>(position),
                         [](std::size_t p, const Piece& piece) { return p < piece.start; });
    const std::size_t piece =
        after == m_pieces.begin() ? 0 : static_cast<std::size_t>(after - m_pieces.begin() - 1);
    if (piece == m_cursorPiece)
        return;
    m_cursorPiece = piece;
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

int LivePreviewStrip::advance(std::size_t piece) const {
    const Piece& p = m_pieces[piece];
    return QFontMetrics(m_textFont)
        .horizontalAdvance(
            m_text.mid(static_cast<qsizetype>(p.start), static_cast<qsizetype>(p.length)));
}

int LivePreviewStrip::baseline() const {
    // The line centred in the box above the room of the bar.
    const QFontMetrics metrics(m_textFont);
    const QRect box = boxRect();
    return box.top() + (box.height() - kOverviewRoom - metrics.height()) / 2 + metrics.ascent();
}

std::size_t LivePreviewStrip::pieceOfUnit(std::size_t unit) const {
    const auto after =
        std::upper_bound(m_pieces.begin(), m_pieces.end(), unit,
                         [](std::size_t u, const Piece& piece) { return u < piece.firstUnit; });
    return after == m_pieces.begin() ? 0 : static_cast<std::size_t>(after - m_pieces.begin() - 1);
}

void LivePreviewStrip::keepCursorInView() {
    if (m_pieces.empty()) {
        m_firstPiece = 0;
        return;
    }
    const int room = boxRect().width() - 2 * kPadding;
    const std::size_t cursor = std::min(m_cursorPiece, m_pieces.size() - 1);
    if (cursor < m_firstPiece) {
        m_firstPiece = cursor;
        return;
    }
    // Going back from the cursor as far as the box has room; never further than the first piece
    // in view, so the view moves only when the cursor would leave it.
    int used = 0;
    std::size_t first = cursor + 1;
    while (first > m_firstPiece) {
        const int width = advance(first - 1);
        if (used + width > room && first <= cursor)
            break;
        used += width;
        --first;
    }
    m_firstPiece = first;
    // Room left behind the last piece (the text got shorter): show more of its beginning.
    std::size_t last = m_firstPiece;
    used = 0;
    while (last < m_pieces.size() && used <= room)
        used += advance(last++);
    while (used < room && m_firstPiece > 0) {
        const int width = advance(m_firstPiece - 1);
        if (used + width > room)
            break;
        used += width;
        --m_firstPiece;
    }
}

std::size_t LivePreviewStrip::lastPieceInView() const {
    const QRect box = boxRect();
    int x = box.left() + kPadding;
    std::size_t piece = m_firstPiece;
    while (piece + 1 < m_pieces.size()) {
        x += advance(piece);
        if (x >= box.right() - kPadding)
            break;
        ++piece;
    }
    return piece;
}

bool LivePreviewStrip::fits() const {
    if (m_pieces.empty() || m_firstPiece > 0)
        return m_pieces.empty();
    const int room = boxRect().width() - 2 * kPadding;
    int used = 0;
    for (std::size_t piece = 0; piece < m_pieces.size(); ++piece) {
        used += advance(piece);
        if (used > room)
            return false;
    }
    return true;
}

QRect LivePreviewStrip::overviewRect() const {
    if (fits())
        return {};
    const QRect box = boxRect();
    return QRect(box.left() + kPadding, box.bottom() - kPadding - kOverviewHeight + 1,
                 box.width() - 2 * kPadding, kOverviewHeight);
}

QRect LivePreviewStrip::viewMarkerRect() const {
    const QRect bar = overviewRect();
    if (bar.isEmpty() || m_units.empty())
        return {};
    // The units in view as a share of all units, as the bar spreads them.
    const std::size_t last = lastPieceInView();
    const std::size_t firstUnit = m_pieces[m_firstPiece].firstUnit;
    const std::size_t endUnit =
        last + 1 < m_pieces.size() ? m_pieces[last + 1].firstUnit : m_units.size();
    const double n = static_cast<double>(m_units.size());
    const int left =
        bar.left() + static_cast<int>(bar.width() * (static_cast<double>(firstUnit) / n));
    const int right =
        bar.left() + static_cast<int>(bar.width() * (static_cast<double>(endUnit) / n));
    return QRect(left, bar.top() - 1, std::max(3, right - left), bar.height() + 2);
}

QRect LivePreviewStrip::unitRect(std::size_t index) const {
    if (index >= m_units.size() || m_pieces.empty())
        return {};
    const std::size_t piece = pieceOfUnit(index);
    if (piece < m_firstPiece)
        return {};
    const QRect box = boxRect();
    const QFontMetrics metrics(m_textFont);
    int x = box.left() + kPadding;
    for (std::size_t p = m_firstPiece; p < piece; ++p) {
        x += advance(p);
        if (x >= box.right())
            return {};
    }
    const int top = baseline() - metrics.ascent();
    return QRect(x, top, advance(piece), metrics.height()).intersected(box);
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
    const auto colourOf = [&](std::size_t unit) {
        const std::optional<core::ColorValue>& color = m_units[unit].color;
        return color ? ToQColor(*color) : bare;
    };
    const int y = baseline();
    int x = box.left() + kPadding;
    const QFontMetrics metrics(m_textFont);
    for (std::size_t piece = m_firstPiece; piece < m_pieces.size() && x < box.right(); ++piece) {
        const Piece& p = m_pieces[piece];
        const QString cluster =
            m_text.mid(static_cast<qsizetype>(p.start), static_cast<qsizetype>(p.length));
        painter.setPen(colourOf(p.firstUnit));
        painter.drawText(QPoint(x, y), cluster);
        x += metrics.horizontalAdvance(cluster);
    }

    // The whole gradient, one column per pixel, and the part in view framed.
    const QRect bar = overviewRect();
    if (bar.isEmpty())
        return;
    const double n = static_cast<double>(m_units.size());
    for (int column = 0; column < bar.width(); ++column) {
        const auto unit =
            std::min(m_units.size() - 1, static_cast<std::size_t>(column * n / bar.width()));
        painter.fillRect(QRect(bar.left() + column, bar.top(), 1, bar.height()), colourOf(unit));
    }
    painter.setPen(bare);
    painter.drawRect(viewMarkerRect().adjusted(0, 0, -1, -1));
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
