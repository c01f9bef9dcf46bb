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
// the active window it loads the sliders from field fieldIndex; every slider change writes "#"
// and six hexadecimal digits into that field; it hides as soon as it stops being active.
class ColorSliderPopup final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorSliderPopup)
public:
    // Full size in twips.
    static constexpr int kWidth = 1215;
    static constexpr int kHeight = 1695;

    // `colorEdits` are the main window's two colour fields; a field that is gone is left alone.
    explicit ColorSliderPopup(std::array<QLineEdit*, 2> colorEdits, QWidget* parent = nullptr);

    // The index (0 or 1) of the field the popup edits; set by the opener before showing it.
    // Any other value makes the popup leave both fields alone.
    std::int16_t fieldIndex = 0;

    // Shows the popup as the active window, with the keyboard focus on a slider (the red one
    // at first, afterwards the one last used), and loads the sliders from field fieldIndex: the
    // pairs at character positions 2, 4 and 6 by the pair rule, whatever form the text has.
    // Each slider whose value changes rewrites the field from the sliders as they then stand,
    // so loading may rewrite it up to three times.
    void showActivated();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* field() const;
    void loadSliders();
    void sliderChanged();

    // The controls, with the object names redSlider, greenSlider, blueSlider and the labels'
    // member names, by which tests and tools find them.
    // Red, green, blue. Range -255 (top) to 0 (bottom): a bar's value is minus its colour
    // component, so the thumb at the top means 255.
    std::array<QScrollBar*, 3> sliders{};
    QLabel* m_redLabel = nullptr;   // "R"
    QLabel* m_greenLabel = nullptr; // "G"
    QLabel* m_blueLabel = nullptr;  // "B"

    std::array<QPointer<QLineEdit>, 2> m_colorEdits;
    // The window that was active when the popup opened; Escape gives the activation back to it.
    QPointer<QWidget> m_opener;
};

// The press of mouse button `button` on colour swatch `index` of the main window. Only a right
// press with settings.showColorSliders nonzero opens the popup: `popup` gives it (creating it on
// first use), it edits field `index`, is shown and activated, placed beside the swatch and
// sized, smoothly when settings.smoothColorSliders is exactly 1.
//
// `client` is the main window's client area (below its menu bar, holding the colour frame);
// its window() is the main window. `swatch` and `colorEdit` are the swatch and the field of
// `index`; their positions are read inside their container, the colour frame.
void openColorSliders(Qt::MouseButton button, std::int16_t index,
                      const settings::Settings& settings, const QWidget& client,
                      const QWidget& swatch, const QWidget& colorEdit,
                      const std::function<ColorSliderPopup&()>& popup);

// Unrolls the popup from nothing to its full size in 34 steps of 50 twips, processing pending
// window events between the steps, so other handlers (a click elsewhere, a second opening)
// run in the middle; later steps simply overwrite earlier ones. Stops if the popup is
// destroyed meanwhile.
void unrollColorSliders(ColorSliderPopup& bar);

} // namespace kirumeo::ui
