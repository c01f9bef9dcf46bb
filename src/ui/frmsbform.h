#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QScrollBar;

namespace kirumeo::settings {
struct Settings;
} // namespace kirumeo::settings

namespace kirumeo::ui {

// The colour fine-tuning bar: a small borderless popup with three vertical sliders for the
// red, green and blue parts of one colour field of the main window. When it is shown and made
// the active window it loads the sliders from field colIndex; every slider change writes "#"
// and six hexadecimal digits into that field; it hides as soon as it stops being active.
class frmSbform final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSbform)
public:
    // Full size in twips.
    static constexpr int kWidth = 1215;
    static constexpr int kHeight = 1695;

    // `txtColor` are the main window's two colour fields; a field that is gone is left alone.
    explicit frmSbform(std::array<QLineEdit*, 2> txtColor, QWidget* parent = nullptr);

    // The index (0 or 1) of the field the popup edits; set by the opener before showing it.
    // Any other value makes the popup leave both fields alone.
    std::int16_t colIndex = 0;

    // Red, green, blue. Range -255 (top) to 0 (bottom): a bar's value is minus its colour
    // component, so the thumb at the top means 255.
    std::array<QScrollBar*, 3> vsbColor{};
    QLabel* Label1 = nullptr; // "R"
    QLabel* Label2 = nullptr; // "G"
    QLabel* Label3 = nullptr; // "B"

    // Shows the popup as the active window and loads the sliders from field colIndex: the
    // pairs at character positions 2, 4 and 6 by the pair rule, whatever form the text has.
    // Each slider whose value changes rewrites the field from the sliders as they then stand,
    // so loading may rewrite it up to three times.
    void showActivated();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* field() const;
    void loadSliders();
    void sliderChanged();

    std::array<QPointer<QLineEdit>, 2> m_txtColor;
};

// The press of mouse button `button` on swatch picColor(index) of the main window. Only a right
// press with settings.ShowColorBar nonzero opens the popup: `sbform` gives it (creating it on
// first use), it edits field `index`, is shown and activated, placed beside the swatch and
// sized, smoothly when settings.SmoothColorBar is exactly 1.
//
// `client` is the main window's client area (below its menu bar, holding the colour frame);
// its window() is the main window. `picColor` and `txtColor` are the swatch and the field of
// `index`; their positions are read inside their container, the colour frame.
void OpenColorBar(Qt::MouseButton button, std::int16_t index, const settings::Settings& settings,
                  const QWidget& client, const QWidget& picColor, const QWidget& txtColor,
                  const std::function<frmSbform&()>& sbform);

// Unrolls the popup from nothing to its full size in 34 steps of 50 twips, processing pending
// window events between the steps, so other handlers (a click elsewhere, a second opening)
// run in the middle; later steps simply overwrite earlier ones. Stops if the popup is
// destroyed meanwhile.
void UnrollColorBar(frmSbform& bar);

} // namespace kirumeo::ui
