#include "ui/animationbox.h"

#include "core/animation.h"
#include "settings/settings.h"
#include "ui/gradientoptionsmodel.h"
#include "ui/mainwindow.h"
#include "ui/outputcommand.h"
#include "ui/tooltip.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace kirumeo::ui {

AnimationBox::AnimationBox(GradientOptionsModel& options, MainWindow& main,
                           const settings::Settings& settings, QWidget* parent)
    : QGroupBox(tr("アニメーション"), parent), m_options(options), m_main(main),
      m_settings(settings), m_framesSpin(new QSpinBox(this)), m_formCombo(new QComboBox(this)),
      m_motionCombo(new QComboBox(this)), m_playButton(new QPushButton(tr("再生"), this)) {
    setObjectName(QStringLiteral("animationBox"));
    m_framesSpin->setObjectName(QStringLiteral("framesSpin"));
    m_formCombo->setObjectName(QStringLiteral("framesFormCombo"));
    m_motionCombo->setObjectName(QStringLiteral("motionCombo"));
    m_playButton->setObjectName(QStringLiteral("playButton"));

    // 0 is none: the still markup.
    m_framesSpin->setRange(0, static_cast<int>(core::kMaxFrames));
    m_framesSpin->setSpecialValueText(tr("なし"));
    m_framesSpin->setAccessibleName(tr("コマ数"));
    m_framesSpin->setToolTip(WrappedToolTip(
        tr("出力を、色が流れるグラデーションのこの数のコマにします（2〜1000）。タブリストや"
           "スコアボードのアニメーションに、コマを順に並べて使えます")));
    m_formCombo->addItem(tr("1 行に 1 コマ"), static_cast<int>(core::FrameList::Lines));
    m_formCombo->addItem(tr("YAML の一覧（texts: の下に）"),
                         static_cast<int>(core::FrameList::Yaml));
    m_formCombo->setAccessibleName(tr("コマの書き方"));
    m_motionCombo->addItem(tr("一周する"), static_cast<int>(core::FrameMotion::Loop));
    m_motionCombo->addItem(tr("行って戻る"), static_cast<int>(core::FrameMotion::Sweep));
    m_motionCombo->setAccessibleName(tr("動き"));
    m_motionCombo->setToolTip(WrappedToolTip(
        tr("一周: 色が一方へ流れて元に戻ります。行って戻る: 半分まで進んで戻ります")));
    m_playButton->setCheckable(true);
    m_playButton->setAutoDefault(false);
    m_playButton->setToolTip(WrappedToolTip(tr("コマを順にライブプレビューの帯に映します")));

    auto* form = new QFormLayout(this);
    form->addRow(tr("コマ数:"), m_framesSpin);
    form->addRow(tr("書き方:"), m_formCombo);
    form->addRow(tr("動き:"), m_motionCombo);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_playButton);
    form->addRow(row);

    m_timer.setInterval(1000 / static_cast<int>(core::kDefaultFramesPerSecond));
    connect(&m_timer, &QTimer::timeout, this, &AnimationBox::showNextFrame);
    connect(m_framesSpin, &QSpinBox::valueChanged, this, [this](int value) {
        // 1 is no moving gradient either; the box steps from none straight to 2.
        if (value == 1) {
            const QSignalBlocker block(m_framesSpin);
            m_framesSpin->setValue(m_options.gradient().frames == 0 ? 2 : 0);
        }
        m_options.edit([this](settings::GradientSettings& g) {
            g.frames = static_cast<std::uint32_t>(m_framesSpin->value());
        });
    });
    connect(m_formCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_options.edit([this](settings::GradientSettings& g) {
            g.frameList = static_cast<core::FrameList>(m_formCombo->currentData().toInt());
        });
    });
    connect(m_motionCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_options.edit([this](settings::GradientSettings& g) {
            g.motion = static_cast<core::FrameMotion>(m_motionCombo->currentData().toInt());
        });
    });
    connect(m_playButton, &QPushButton::toggled, this, &AnimationBox::setPlaying);
    // Any change of the options makes the frames anew; playing goes on with them.
    connect(&m_options, &GradientOptionsModel::changed, this, [this] {
        showOptions();
        if (isPlaying())
            setPlaying(true);
    });
    showOptions();
}

void AnimationBox::showOptions() {
    const settings::GradientSettings& g = m_options.gradient();
    const QSignalBlocker blockSpin(m_framesSpin);
    const QSignalBlocker blockCombo(m_formCombo);
    const QSignalBlocker blockMotion(m_motionCombo);
    m_framesSpin->setValue(static_cast<int>(g.frames));
    m_formCombo->setCurrentIndex(m_formCombo->findData(static_cast<int>(g.frameList)));
    m_motionCombo->setCurrentIndex(m_motionCombo->findData(static_cast<int>(g.motion)));
    const bool moving = g.frames >= core::kMinFrames;
    m_formCombo->setEnabled(moving);
    m_motionCombo->setEnabled(moving);
    m_playButton->setEnabled(moving);
    if (!moving && m_playButton->isChecked())
        m_playButton->setChecked(false); // stops playing
}

void AnimationBox::setPlaying(bool playing) {
    m_timer.stop();
    m_frames.clear();
    if (playing)
        m_frames = windowFrameOptions(m_main.outputRequest(), m_settings);
    if (m_frames.empty()) {
        // Back to the still colours.
        m_main.showLivePreviewFrame(
            fittedWindowOptions(m_main.outputRequest(), m_settings).options());
        return;
    }
    m_shown %= m_frames.size();
    m_main.showLivePreviewFrame(m_frames[m_shown]);
    m_timer.start();
}

void AnimationBox::showNextFrame() {
    if (m_frames.empty())
        return;
    m_shown = (m_shown + 1) % m_frames.size();
    m_main.showLivePreviewFrame(m_frames[m_shown]);
}

} // namespace kirumeo::ui
