#pragma once

#include "core/targetlook.h"

#include <QFont>
#include <QRect>
#include <QScrollArea>
#include <QString>
#include <cstddef>
#include <vector>

class QTimer;

namespace kirumeo::ui {

// The markup of a format that is not HTML, painted as its target shows it: the game's chat
// with a 16-colour client beside it, the chat client's dark code block, a terminal on black
// and on white, IRC, a Misskey note, a page. Painted from the reader's units with our own
// painter: the markup never reaches a browser or any other interpreter.
class TargetPreview final : public QScrollArea {
    Q_OBJECT
public:
    explicit TargetPreview(QWidget* parent = nullptr);

    // Reads `markup` (lines separated by "\n") as `format` writes it and paints it.
    void setMarkup(const QString& markup, core::MarkupFormat format);

    // What is painted, for tests and tools: the panels of the look, and where unit `unit`
    // (a code unit of the read line's text) of line `line` lies on panel `panel`, in the
    // coordinates of canvas(); an empty rectangle for a unit not painted.
    const std::vector<core::PanelLook>& panels() const { return m_panels; }
    QRect boxRect(int panel) const;
    QRect unitRect(int panel, int line, std::size_t unit) const;
    QWidget* canvas() const { return widget(); }
    // The changing glyphs of obfuscated text take their next shapes.
    void advanceObfuscation();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The glyphs change only while they can be seen.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TargetPreviewCanvas;
    struct Glyph {
        std::size_t unit = 0;  // first code unit in the line's text
        std::size_t count = 1; // code units (2 for a surrogate pair)
        QRect rect;
        QColor color;
        std::uint8_t styles = 0;
    };
    struct PanelLayout {
        QRect caption;
        QRect outer; // the scene behind a translucent box
        QRect box;
        std::vector<std::vector<Glyph>> lines;
    };

    void layOut();
    void paintCanvas(QPainter& painter) const;
    QFont fontFor(const core::PanelLook& panel, std::uint8_t styles) const;
    QString captionOf(std::size_t panel) const;

    core::TargetLook m_look = core::TargetLook::Page;
    core::PreviewText m_text;
    std::vector<core::PanelLook> m_panels;
    std::vector<PanelLayout> m_layouts;
    QTimer* m_obfuscationTimer;
    unsigned m_obfuscationFrame = 0;
    bool m_hasObfuscated = false;
};

} // namespace kirumeo::ui
