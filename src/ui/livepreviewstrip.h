#pragma once

#include "core/gradientoptions.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <vector>

namespace kirumeo::ui {

// A strip that draws a line of text in its gradient colours exactly as a browser shows the
// markup: the colours come from the same builder (core::GradientUnits), the drawing is our own
// (QPainter), never a browser. Each grapheme cluster is drawn as one piece (a family emoji, a
// letter with its combining mark), in the colour of the first unit inside it, as a browser
// joins the characters of neighbouring elements. Only the pieces in view are measured and
// drawn, so a line of 32766 characters costs no more to draw than a short one. The view
// follows the cursor: the unit at the cursor is always shown. When the text is wider than the
// box, a thin bar along the box's foot shows the whole gradient, with a frame around the part
// in view. A click switches the background between white and black.
//
// The widget is a band: the preview box lies inside it with a margin left, right and below.
class LivePreviewStrip final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LivePreviewStrip)
public:
    explicit LivePreviewStrip(QWidget* parent = nullptr);

    // The pixel size of the text for an HTML font size as the size field holds it: 1 .. 7 as
    // browsers draw them (10, 13, 16, 18, 24, 32, 48 pixels); anything else, or no size, as 3.
    static int PixelSizeForHtmlSize(const QString& size);
    // The band's height: room for the largest size, so the window does not jump while the size
    // is changed.
    static int BandHeight(const QFont& font);

    // The text and the options its colours follow. The units and colours are worked out here,
    // once per change; painting only looks them up.
    void setContent(const QString& text, const core::GradientOptions& options);
    // The face comes from `font`, the size in pixels from `pixelSize`.
    void setTextFont(const QFont& font, int pixelSize);
    // The unit at code unit `position` of the text (or the last unit, at the end) is kept in view.
    void setCursorPosition(int position);

    bool isDark() const { return m_dark; }
    void setDark(bool dark);

    const QString& text() const { return m_text; }
    const std::vector<core::GradientUnit>& units() const { return m_units; }
    // Where unit `index` is drawn (the whole cluster it lies in), in widget coordinates; empty
    // when it is out of view.
    QRect unitRect(std::size_t index) const;
    // How many pieces are drawn for the whole text: one per grapheme cluster.
    std::size_t pieceCount() const { return m_pieces.size(); }
    // The bar of the whole gradient, and the frame on it around the part in view; both empty
    // while the whole text fits in the box.
    QRect overviewRect() const;
    QRect viewMarkerRect() const;
    // The preview box inside the band.
    QRect boxRect() const;
    QColor backgroundColor() const;

    QSize sizeHint() const override;

signals:
    // After a click changed the background.
    void darkToggled(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One grapheme cluster: its code units and the unit whose colour it takes.
    struct Piece {
        std::size_t start;
        std::size_t length;
        std::size_t firstUnit;
    };

    int advance(std::size_t piece) const;
    int baseline() const;
    void keepCursorInView();
    // The piece holding unit `unit`.
    std::size_t pieceOfUnit(std::size_t unit) const;
    // The last piece that shows, at least in part, from the first in view on.
    std::size_t lastPieceInView() const;
    // Whether the whole text fits in the box.
    bool fits() const;

    QString m_text;
    std::vector<core::GradientUnit> m_units;
    std::vector<Piece> m_pieces;
    QFont m_textFont;
    std::size_t m_firstPiece = 0;  // the first piece in view
    std::size_t m_cursorPiece = 0; // the piece kept in view
    bool m_dark = false;
};

} // namespace kirumeo::ui
