#include "ui/targetpreview.h"

#include "core/utf16.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHideEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

namespace kirumeo::ui {

// The widget inside the scroll area; its owner lays out and paints.
class TargetPreviewCanvas final : public QWidget {
public:
    explicit TargetPreviewCanvas(TargetPreview* owner) : QWidget(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_owner->paintCanvas(painter);
    }

private:
    TargetPreview* m_owner;
};

namespace {

constexpr int kMargin = 8;   // around and between the panels
constexpr int kPadding = 6;  // inside a box, around its text
constexpr int kSceneRim = 6; // the scene shown around a translucent box

QColor ToQColor(core::ColorValue color) {
    return QColor(core::RedOf(color), core::GreenOf(color), core::BlueOf(color));
}

// Glyphs of about one width that obfuscated text cycles through.
constexpr char16_t kObfuscationGlyphs[] =
    u"ABCDEFGHJKLMNOPQRSTUVWXYZabdeghnopqsuwxyz0123456789#$%&?@";

char16_t ObfuscationGlyph(unsigned frame, std::size_t line, std::size_t unit) {
    std::uint32_t mix = frame * 2654435761U ^ static_cast<std::uint32_t>(line) * 40503U ^
                        static_cast<std::uint32_t>(unit) * 2246822519U;
    mix ^= mix >> 15;
    mix *= 2246822519U;
    mix ^= mix >> 13;
    return kObfuscationGlyphs[mix % (std::size(kObfuscationGlyphs) - 1)];
}

// The family of the pixel face, loaded from the program's resources on first use; empty when
// it could not be loaded (the look's monospace stands in).
QString PixelFamily() {
    static const QString family = [] {
        QString name;
        for (const char* file :
             {":/fonts/pixelify-sans-latin-400.woff2", ":/fonts/pixelify-sans-latin-700.woff2"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (id >= 0 && !families.isEmpty())
                name = families.front();
        }
        return name;
    }();
    return family;
}

bool HasStyle(std::uint8_t styles, core::TextStyle style) {
    return (styles & core::Bit(style)) != 0;
}

} // namespace

TargetPreview::TargetPreview(QWidget* parent)
    : QScrollArea(parent), m_obfuscationTimer(new QTimer(this)) {
    setWidget(new TargetPreviewCanvas(this));
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    widget()->setObjectName(QStringLiteral("targetPreviewCanvas"));
    m_obfuscationTimer->setInterval(80);
    connect(m_obfuscationTimer, &QTimer::timeout, this, &TargetPreview::advanceObfuscation);
}

void TargetPreview::setMarkup(const QString& markup, core::MarkupFormat format) {
    m_text = core::ReadForPreview(markup.toStdU16String(), format);
    m_look = core::LookOf(format);
    m_panels = core::PanelsOf(m_look);
    m_hasObfuscated = false;
    for (const core::ReadLine& line : m_text.lines)
        for (const core::ReadSpan& span : line.spans)
            m_hasObfuscated = m_hasObfuscated || HasStyle(span.styles, core::TextStyle::Obfuscated);
    if (m_hasObfuscated && isVisible())
        m_obfuscationTimer->start();
    else
        m_obfuscationTimer->stop();
    layOut();
}

void TargetPreview::advanceObfuscation() {
    ++m_obfuscationFrame;
    if (m_hasObfuscated)
        widget()->update();
}

QRect TargetPreview::boxRect(int panel) const {
    if (panel < 0 || static_cast<std::size_t>(panel) >= m_layouts.size())
        return {};
    return m_layouts[static_cast<std::size_t>(panel)].box;
}

QRect TargetPreview::unitRect(int panel, int line, std::size_t unit) const {
    if (panel < 0 || static_cast<std::size_t>(panel) >= m_layouts.size())
        return {};
    const auto& lines = m_layouts[static_cast<std::size_t>(panel)].lines;
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size())
        return {};
    for (const Glyph& glyph : lines[static_cast<std::size_t>(line)])
        if (unit >= glyph.unit && unit < glyph.unit + glyph.count)
            return glyph.rect;
    return {};
}

void TargetPreview::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    if (m_hasObfuscated)
        m_obfuscationTimer->start();
}

void TargetPreview::hideEvent(QHideEvent* event) {
    QScrollArea::hideEvent(event);
    m_obfuscationTimer->stop();
}

void TargetPreview::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layOut();
}

QFont TargetPreview::fontFor(const core::PanelLook& panel, std::uint8_t styles) const {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!panel.monospace && !panel.pixelFont)
        font = this->font();
    if (panel.pixelFont) {
        // Kana, kanji and anything else the pixel face lacks come from the monospace.
        if (const QString pixel = PixelFamily(); !pixel.isEmpty())
            font.setFamilies({pixel, font.family()});
        font.setPixelSize(16);
        // The game draws its glyphs as hard pixels.
        font.setStyleStrategy(QFont::NoAntialias);
    } else {
        font.setPixelSize(14);
    }
    font.setBold(HasStyle(styles, core::TextStyle::Bold));
    font.setItalic(HasStyle(styles, core::TextStyle::Italic));
    font.setUnderline(HasStyle(styles, core::TextStyle::Underline));
    font.setStrikeOut(HasStyle(styles, core::TextStyle::Strike));
    return font;
}

QString TargetPreview::captionOf(std::size_t panel) const {
    switch (m_look) {
    case core::TargetLook::Chat:
        return panel == 0 ? tr("チャット") : tr("16 色だけの古いクライアント");
    case core::TargetLook::Discord:
        return tr("Discord（ダークテーマのコードブロック）");
    case core::TargetLook::Terminal:
        return panel == 0 ? tr("端末（黒い背景）") : tr("端末（白い背景）");
    case core::TargetLook::Irc:
        return tr("IRC クライアント");
    case core::TargetLook::Misskey:
        return tr("Misskey のノート");
    case core::TargetLook::Html:
    case core::TargetLook::Page:
        break;
    }
    return tr("ページ");
}

void TargetPreview::layOut() {
    m_layouts.assign(m_panels.size(), {});
    const int count = static_cast<int>(m_panels.size());
    const int width = std::max(viewport()->width(), 200);
    int bottom = kMargin;
    if (count > 0) {
        const int panelWidth = std::max((width - kMargin * (count + 1)) / count, 80);
        const QFontMetrics captionMetrics(font());
        for (int p = 0; p < count; ++p) {
            const core::PanelLook& look = m_panels[static_cast<std::size_t>(p)];
            PanelLayout& layout = m_layouts[static_cast<std::size_t>(p)];
            const int left = kMargin + p * (panelWidth + kMargin);
            layout.caption = QRect(left, kMargin, panelWidth, captionMetrics.height());
            const int rim = look.backgroundAlpha < 255 ? kSceneRim : 0;
            const int boxTop = layout.caption.bottom() + 1 + 4;
            const int textLeft = left + rim + kPadding;
            const int textRight = left + panelWidth - rim - kPadding;
            const QFontMetrics metrics(fontFor(look, 0));
            const int lineHeight = metrics.height() + (look.shadow ? 2 : 1);
            int y = boxTop + rim + kPadding;
            for (const core::ReadLine& line : m_text.lines) {
                std::vector<Glyph> glyphs;
                std::size_t rowStart = 0;  // the first glyph of the row being laid out
                std::size_t wordStart = 0; // the first glyph after the row's last blank
                int x = textLeft;
                for (const core::ReadSpan& span : line.spans) {
                    const QColor color = ToQColor(core::ShownColor(look, span.color));
                    const QFontMetrics spanMetrics(fontFor(look, span.styles));
                    std::size_t unit = span.start;
                    const std::size_t end = span.start + span.length;
                    while (unit < end) {
                        const std::size_t size = utf16::IsHighSurrogate(line.text[unit]) &&
                                                         unit + 1 < end &&
                                                         utf16::IsLowSurrogate(line.text[unit + 1])
                                                     ? 2
                                                     : 1;
                        const QString glyph = QString::fromUtf16(line.text.data() + unit,
                                                                 static_cast<qsizetype>(size));
                        const int advance = std::max(spanMetrics.horizontalAdvance(glyph), 1);
                        if (x + advance > textRight && x > textLeft) {
                            // The word that does not fit goes down whole, when the row holds
                            // a blank before it; a longer word breaks where it must.
                            x = textLeft;
                            y += lineHeight;
                            if (wordStart > rowStart && line.text[unit] != u' ') {
                                for (std::size_t g = wordStart; g < glyphs.size(); ++g) {
                                    glyphs[g].rect.moveTo(x, y);
                                    x += glyphs[g].rect.width();
                                }
                                rowStart = wordStart;
                            } else {
                                rowStart = wordStart = glyphs.size();
                            }
                        }
                        glyphs.push_back(
                            {unit, size, QRect(x, y, advance, lineHeight), color, span.styles});
                        x += advance;
                        if (line.text[unit] == u' ')
                            wordStart = glyphs.size();
                        unit += size;
                    }
                }
                layout.lines.push_back(std::move(glyphs));
                y += lineHeight;
            }
            layout.box = QRect(left + rim, boxTop + rim, panelWidth - 2 * rim,
                               y + kPadding - (boxTop + rim));
            layout.outer = layout.box.adjusted(-rim, -rim, rim, rim);
            bottom = std::max(bottom, layout.outer.bottom() + 1 + kMargin);
        }
    }
    widget()->resize(width, bottom);
    widget()->update();
}

void TargetPreview::paintCanvas(QPainter& painter) const {
    painter.fillRect(widget()->rect(), palette().color(QPalette::Window));
    for (std::size_t p = 0; p < m_layouts.size(); ++p) {
        const core::PanelLook& look = m_panels[p];
        const PanelLayout& layout = m_layouts[p];
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(layout.caption, Qt::AlignLeft | Qt::AlignVCenter, captionOf(p));
        if (look.backgroundAlpha < 255)
            painter.fillRect(layout.outer, ToQColor(look.behind));
        painter.fillRect(layout.box, ToQColor(core::BoxColor(look)));
        const int shadowOffset = 1;
        for (std::size_t l = 0; l < layout.lines.size(); ++l) {
            const core::ReadLine& line = m_text.lines[l];
            for (const Glyph& glyph : layout.lines[l]) {
                QString text = QString::fromUtf16(line.text.data() + glyph.unit,
                                                  static_cast<qsizetype>(glyph.count));
                if (HasStyle(glyph.styles, core::TextStyle::Obfuscated) &&
                    !text.trimmed().isEmpty())
                    text = QString(QChar(ObfuscationGlyph(m_obfuscationFrame, l, glyph.unit)));
                painter.setFont(fontFor(look, glyph.styles));
                const QFontMetrics metrics(painter.font());
                const QPoint base(glyph.rect.left(), glyph.rect.top() + metrics.ascent());
                if (look.shadow) {
                    const core::ColorValue shown =
                        core::Rgb(glyph.color.red(), glyph.color.green(), glyph.color.blue());
                    painter.setPen(ToQColor(core::ShadowOf(shown)));
                    painter.drawText(base + QPoint(shadowOffset, shadowOffset), text);
                }
                painter.setPen(glyph.color);
                painter.drawText(base, text);
            }
        }
    }
}

} // namespace kirumeo::ui
