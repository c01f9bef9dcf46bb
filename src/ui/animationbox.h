#pragma once

#include "core/gradientoptions.h"

#include <QGroupBox>
#include <QTimer>
#include <cstddef>
#include <vector>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace kirumeo::settings {
struct Settings;
} // namespace kirumeo::settings

namespace kirumeo::ui {

class GradientOptionsModel;
class MainWindow;

// The options window's アニメーション group: how many frames of a moving gradient Output writes
// in place of the still markup (none by default), in which form (one a line, or a YAML list)
// and moving how (round the loop, or half way and back), and 再生, which plays the frames in the
// main window's live strip, twelve a second, until pressed again or the frames change.
class AnimationBox final : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnimationBox)
public:
    AnimationBox(GradientOptionsModel& options, MainWindow& main,
                 const settings::Settings& settings, QWidget* parent);

    // The controls from the options (after a change made elsewhere: a favourite, 既定に戻す).
    void showOptions();
    bool isPlaying() const { return m_timer.isActive(); }

    QSpinBox* framesSpin() const { return m_framesSpin; }
    QComboBox* formCombo() const { return m_formCombo; }
    QComboBox* motionCombo() const { return m_motionCombo; }
    QPushButton* playButton() const { return m_playButton; }

private:
    void setPlaying(bool playing);
    void showNextFrame();

    GradientOptionsModel& m_options;
    MainWindow& m_main;
    const settings::Settings& m_settings;
    QSpinBox* m_framesSpin;
    QComboBox* m_formCombo;
    QComboBox* m_motionCombo;
    QPushButton* m_playButton;
    QTimer m_timer;
    std::vector<core::GradientOptions> m_frames; // while playing
    std::size_t m_shown = 0;
};

} // namespace kirumeo::ui
