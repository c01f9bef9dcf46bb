#include "ui/gradientoptionsdialog.h"

#include "core/colorspace.h"
#include "core/presets.h"
#include "platform/colorswatch.h"
#include "platform/windowfont.h"
#include "settings/gradientsettings.h"
#include "settings/settings.h"
#include "ui/colorentry.h"
#include "ui/mainwindow.h"
#include "ui/outputcommand.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kirumeo::ui {
namespace {

using core::ColorSpace;
using core::MarkupFormat;
using core::TextUnit;

QString Code(core::ColorValue color) {
    return QString::fromStdU16String(core::ColorToHtmlCode(color, 1));
}

QString PositionText(const std::optional<double>& position) {
    return position ? QString::number(*position, 'g', 6) : QString();
}

std::u16string FieldText(const QLineEdit& field) {
    return field.text().toStdU16String();
}

void Select(QComboBox* combo, int value) {
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(combo->findData(value));
}

template <typename Enum> Enum Selected(const QComboBox* combo) {
    return static_cast<Enum>(combo->currentData().toInt());
}

QPushButton* SmallButton(const QString& caption, const QString& tooltip, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(tooltip);
    button->setAutoDefault(false);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(caption) + 16);
    return button;
}

} // namespace

GradientOptionsDialog::GradientOptionsDialog(MainWindow& main, settings::Settings& settings,
                                             platform::SystemDialogs& dialogs)
    : QDialog(&main,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_main(main), m_settings(settings), m_dialogs(dialogs) {
    setWindowTitle(QStringLiteral("グラデーションの詳細"));
    setFont(platform::window::InterfaceFont(9));
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The colours, first to last.
    auto* colorsGroup = new QGroupBox(QStringLiteral("色（最初から最後まで）"), this);
    auto* colorsLayout = new QVBoxLayout(colorsGroup);
    const auto endRow = [colorsGroup](const QString& caption, platform::ColorSwatch*& swatch,
                                      QLabel*& code) {
        auto* row = new QWidget(colorsGroup);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        swatch = new platform::ColorSwatch(row);
        swatch->setFixedSize(33, 17);
        swatch->setFocusPolicy(Qt::NoFocus);
        swatch->setToolTip(QStringLiteral("メインウィンドウの色です。そちらで変更してください"));
        code = new QLabel(row);
        rowLayout->addWidget(swatch);
        rowLayout->addWidget(code);
        rowLayout->addWidget(new QLabel(caption, row));
        rowLayout->addStretch();
        return row;
    };
    colorsLayout->addWidget(endRow(QStringLiteral("最初の文字色"), firstSwatch, firstCodeLabel));
    auto* stops = new QWidget(colorsGroup);
    m_stopsLayout = new QVBoxLayout(stops);
    m_stopsLayout->setContentsMargins(16, 0, 0, 0);
    colorsLayout->addWidget(stops);
    colorsLayout->addWidget(endRow(QStringLiteral("最後の文字色"), lastSwatch, lastCodeLabel));
    auto* stopButtons = new QHBoxLayout;
    addStopButton = new QPushButton(QStringLiteral("中間の色を追加(&A)"), colorsGroup);
    addStopButton->setToolTip(
        QStringLiteral("最後の文字色の手前に色を一つ加えます（最初と最後を含めて 16 色まで）"));
    swapButton = new QPushButton(QStringLiteral("最初と最後を入れ替え(&W)"), colorsGroup);
    swapButton->setToolTip(QStringLiteral("最初の文字色と最後の文字色を入れ替えます"));
    for (QPushButton* button : {addStopButton, swapButton}) {
        button->setAutoDefault(false);
        stopButtons->addWidget(button);
    }
    stopButtons->addStretch();
    colorsLayout->addLayout(stopButtons);
    stopProblemLabel = new QLabel(
        QStringLiteral("位置が前の色より手前の色があります。前の色の位置にそろえて出力します。"),
        colorsGroup);
    stopProblemLabel->setWordWrap(true);
    QPalette red = stopProblemLabel->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    stopProblemLabel->setPalette(red);
    stopProblemLabel->hide();
    colorsLayout->addWidget(stopProblemLabel);
    layout->addWidget(colorsGroup);

    auto* form = new QFormLayout;
    presetCombo = new QComboBox(this);
    presetCombo->addItem(QStringLiteral("（選んで適用）"));
    for (const core::GradientPreset& preset : core::GradientPresets())
        presetCombo->addItem(
            QString::fromLatin1(preset.name.data(), static_cast<qsizetype>(preset.name.size())));
    presetCombo->setToolTip(
        QStringLiteral("選んだプリセットの色（最初・中間・最後）と色空間を入れます"));
    form->addRow(QStringLiteral("プリセット(&P):"), presetCombo);

    spaceCombo = new QComboBox(this);
    const std::pair<ColorSpace, QString> spaces[] = {
        {ColorSpace::Classic, QStringLiteral("classic（従来の計算）")},
        {ColorSpace::Srgb, QStringLiteral("sRGB")},
        {ColorSpace::Linear, QStringLiteral("リニア sRGB")},
        {ColorSpace::Oklab, QStringLiteral("OKLab")},
        {ColorSpace::Oklch, QStringLiteral("OKLCH")},
        {ColorSpace::Hsl, QStringLiteral("HSL")},
    };
    for (const auto& [space, caption] : spaces)
        spaceCombo->addItem(caption, static_cast<int>(space));
    spaceCombo->setToolTip(QStringLiteral(
        "色と色の間をどの色空間で混ぜるかを選びます。classic は 2 色だけの従来の計算で、"
        "中間の色があるときは sRGB で混ぜます。OKLab は明るさが均等に変わります"));
    form->addRow(QStringLiteral("色空間(&S):"), spaceCombo);

    formatCombo = new QComboBox(this);
    const std::pair<MarkupFormat, QString> formats[] = {
        {MarkupFormat::Font, QStringLiteral("<FONT> タグ（従来）")},
        {MarkupFormat::Span, QStringLiteral("<span style> タグ")},
        {MarkupFormat::Bbcode, QStringLiteral("BBCode [color]")},
        {MarkupFormat::MiniMessage, QStringLiteral("MiniMessage <#RRGGBB>")},
    };
    for (const auto& [format, caption] : formats)
        formatCombo->addItem(caption, static_cast<int>(format));
    formatCombo->setToolTip(
        QStringLiteral("色を付ける書き方を選びます。BBCode と MiniMessage は HTML ではないため、"
                       "結果ウィンドウではプレビューできません"));
    form->addRow(QStringLiteral("出力形式(&F):"), formatCombo);

    unitCombo = new QComboBox(this);
    const std::pair<TextUnit, QString> units[] = {
        {TextUnit::CodeUnit, QStringLiteral("文字（従来）")},
        {TextUnit::CodePoint, QStringLiteral("コードポイント")},
        {TextUnit::Grapheme, QStringLiteral("見た目の 1 文字（書記素）")},
    };
    for (const auto& [unit, caption] : units)
        unitCombo->addItem(caption, static_cast<int>(unit));
    unitCombo->setToolTip(QStringLiteral(
        "1 色を割り当てる単位を選びます。見た目の 1 文字にすると、濁点などの結合文字や"
        "組み合わせた絵文字が 1 つの色になります"));
    form->addRow(QStringLiteral("単位(&U):"), unitCombo);
    layout->addLayout(form);

    skipSpacesCheck = new QCheckBox(QStringLiteral("空白には色を付けない"), this);
    skipSpacesCheck->setToolTip(
        QStringLiteral("空白やタブをタグで囲まずにそのまま出力し、色は空白以外の文字だけで"
                       "数えます。出力が短くなります"));
    mergeCheck = new QCheckBox(QStringLiteral("同じ色の文字をまとめる"), this);
    mergeCheck->setToolTip(
        QStringLiteral("隣り合う同じ色の文字を一つのタグにまとめ、出力を短くします"));
    escapeCheck = new QCheckBox(QStringLiteral("HTML の特殊文字を変換する"), this);
    escapeCheck->setToolTip(QStringLiteral(
        "& < > \" を &amp; などの文字参照に変えて、そのまま文字として表示されるようにします"
        "（FONT と span のときだけ）"));
    for (QCheckBox* check : {skipSpacesCheck, mergeCheck, escapeCheck})
        layout->addWidget(check);

    lengthLabel = new QLabel(this);
    lengthLabel->setToolTip(QStringLiteral(
        "いまの文字と設定で出力すると何文字になるかです。掲示板の文字数制限の目安にしてください"));
    layout->addWidget(lengthLabel);

    auto* bottom = new QHBoxLayout;
    resetButton = new QPushButton(QStringLiteral("既定に戻す(&R)"), this);
    resetButton->setAutoDefault(false);
    resetButton->setToolTip(QStringLiteral(
        "中間の色を消し、色空間・出力形式・単位・各オプションを従来の動作に戻します"));
    bottom->addStretch();
    bottom->addWidget(resetButton);
    layout->addLayout(bottom);

    connect(addStopButton, &QPushButton::clicked, this, &GradientOptionsDialog::addStop);
    connect(swapButton, &QPushButton::clicked, this, &GradientOptionsDialog::swapFirstAndLast);
    connect(presetCombo, &QComboBox::activated, this, &GradientOptionsDialog::applyPreset);
    connect(spaceCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_settings.gradient.options.space = Selected<ColorSpace>(spaceCombo);
        changed();
    });
    connect(formatCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_settings.gradient.options.format = Selected<MarkupFormat>(formatCombo);
        changed();
    });
    connect(unitCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_settings.gradient.options.unit = Selected<TextUnit>(unitCombo);
        changed();
    });
    const auto bindCheck = [this](QCheckBox* check, bool core::GradientOptions::*flag) {
        connect(check, &QCheckBox::toggled, this, [this, flag](bool on) {
            m_settings.gradient.options.*flag = on;
            changed();
        });
    };
    bindCheck(skipSpacesCheck, &core::GradientOptions::skipSpaces);
    bindCheck(mergeCheck, &core::GradientOptions::merge);
    bindCheck(escapeCheck, &core::GradientOptions::escape);
    connect(resetButton, &QPushButton::clicked, this, &GradientOptionsDialog::resetToClassic);

    // The main window tells of every change of what the markup is built from, ours included.
    connect(this, &GradientOptionsDialog::optionsChanged, &m_main,
            &MainWindow::gradientInputsChanged);
    connect(&m_main, &MainWindow::gradientInputsChanged, this,
            &GradientOptionsDialog::refreshFromWindow);

    showSettings();
    refreshFromWindow();
}

void GradientOptionsDialog::showSettings() {
    const core::GradientOptions& g = m_settings.gradient.options;
    Select(spaceCombo, static_cast<int>(g.space));
    Select(formatCombo, static_cast<int>(g.format));
    Select(unitCombo, static_cast<int>(g.unit));
    for (const auto& [check, on] :
         {std::pair{skipSpacesCheck, g.skipSpaces}, std::pair{mergeCheck, g.merge},
          std::pair{escapeCheck, g.escape}}) {
        const QSignalBlocker blocker(check);
        check->setChecked(on);
    }
    rebuildStopRows();
}

void GradientOptionsDialog::rebuildStopRows() {
    // Removed later: the click that asked for the new rows may come from an old one.
    for (const StopRow& row : stopRows) {
        row.row->hide();
        m_stopsLayout->removeWidget(row.row);
        row.row->deleteLater();
    }
    stopRows.clear();

    static const QRegularExpression kPercent(
        QStringLiteral("^(100(\\.0{0,3})?|[0-9]{1,2}(\\.[0-9]{0,3})?)?$"));
    const std::span<const core::ColorStop> stops = m_settings.gradient.midStops();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        StopRow r{};
        r.row = new QWidget;
        auto* rowLayout = new QHBoxLayout(r.row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        r.swatch = new platform::ColorSwatch(r.row);
        r.swatch->setFixedSize(33, 17);
        r.colorEdit = new QLineEdit(r.row);
        r.colorEdit->setMaxLength(7);
        r.colorEdit->setFixedWidth(81);
        r.pickButton = SmallButton(QStringLiteral("Get"),
                                   QStringLiteral("色の設定ダイアログで色を選びます"), r.row);
        r.positionEdit = new QLineEdit(r.row);
        r.positionEdit->setFixedWidth(48);
        r.positionEdit->setAlignment(Qt::AlignRight);
        r.positionEdit->setPlaceholderText(QStringLiteral("自動"));
        r.positionEdit->setValidator(new QRegularExpressionValidator(kPercent, r.positionEdit));
        r.positionEdit->setToolTip(
            QStringLiteral("この色を置く位置（0〜100%）。空欄なら前後の色の間に均等に置きます"));
        r.upButton = SmallButton(QStringLiteral("↑"), QStringLiteral("一つ前へ"), r.row);
        r.downButton = SmallButton(QStringLiteral("↓"), QStringLiteral("一つ後へ"), r.row);
        r.removeButton =
            SmallButton(QStringLiteral("削除"), QStringLiteral("この色を消します"), r.row);
        r.upButton->setEnabled(i > 0);
        r.downButton->setEnabled(i + 1 < stops.size());
        rowLayout->addWidget(r.swatch);
        rowLayout->addWidget(r.colorEdit);
        rowLayout->addWidget(r.pickButton);
        rowLayout->addWidget(r.positionEdit);
        rowLayout->addWidget(new QLabel(QStringLiteral("%"), r.row));
        rowLayout->addWidget(r.upButton);
        rowLayout->addWidget(r.downButton);
        rowLayout->addWidget(r.removeButton);
        rowLayout->addStretch();
        m_stopsLayout->addWidget(r.row);

        // The main window's rules: the swatch follows the field, Get and a double-click of the
        // swatch open the colour dialog with the sixteen custom colours.
        new ColorEntry(r.colorEdit, r.swatch, r.pickButton, this, m_settings, m_dialogs, r.row);
        r.colorEdit->setText(Code(stops[i].color));
        r.positionEdit->setText(PositionText(stops[i].position));
        // The stop takes the colour its field stands for, as the main window's fields do.
        connect(r.colorEdit, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            m_settings.gradient.options.stops[i + 1].color =
                settings::ColorOfField(text.toStdU16String());
            changed();
        });
        connect(r.positionEdit, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            bool ok = false;
            const double value = text.toDouble(&ok);
            m_settings.gradient.options.stops[i + 1].position =
                ok ? std::optional<double>(value) : std::nullopt;
            changed();
        });
        connect(r.upButton, &QPushButton::clicked, this, [this, i] { moveStop(i, i - 1); });
        connect(r.downButton, &QPushButton::clicked, this, [this, i] { moveStop(i, i + 1); });
        connect(r.removeButton, &QPushButton::clicked, this, [this, i] { removeStop(i); });
        stopRows.push_back(r);
    }
    addStopButton->setEnabled(stops.size() < settings::kMaxMidStops);
}

void GradientOptionsDialog::refreshFromWindow() {
    const core::ColorValue first = settings::ColorOfField(FieldText(*m_main.colorEdits[0]));
    const core::ColorValue last = settings::ColorOfField(FieldText(*m_main.colorEdits[1]));
    firstSwatch->setColor(first);
    firstCodeLabel->setText(Code(first));
    lastSwatch->setColor(last);
    lastCodeLabel->setText(Code(last));
    stopProblemLabel->setVisible(
        !core::CheckGradientOptions(windowGradientOptions(m_main, m_settings)).empty());
    // Forums limit the length of a post: the number people watch while they choose options.
    lengthLabel->setText(
        QStringLiteral("出力の長さ: %1 文字").arg(windowMarkupLength(m_main, m_settings)));
}

void GradientOptionsDialog::changed() {
    emit optionsChanged();
}

void GradientOptionsDialog::addStop() {
    // The whole gradient: the main window's first colour, the mid stops, its last colour.
    std::vector<core::ColorStop>& stops = m_settings.gradient.options.stops;
    if (stops.size() - 2 >= settings::kMaxMidStops)
        return;
    // Halfway between the colour before it and the last colour, so the gradient barely moves
    // until the user picks the new colour.
    const core::ColorValue before = stops[stops.size() - 2].color;
    const core::ColorValue last = stops.back().color;
    stops.insert(stops.end() - 1,
                 {core::ColorMixer(before, last, ColorSpace::Srgb).At(0.5), std::nullopt});
    rebuildStopRows();
    changed();
    stopRows.back().colorEdit->setFocus();
}

void GradientOptionsDialog::removeStop(std::size_t index) {
    std::vector<core::ColorStop>& stops = m_settings.gradient.options.stops;
    if (index >= stops.size() - 2)
        return;
    stops.erase(stops.begin() + 1 + static_cast<std::ptrdiff_t>(index));
    rebuildStopRows();
    changed();
}

void GradientOptionsDialog::moveStop(std::size_t index, std::size_t to) {
    std::vector<core::ColorStop>& stops = m_settings.gradient.options.stops;
    if (index >= stops.size() - 2 || to >= stops.size() - 2)
        return;
    std::swap(stops[index + 1], stops[to + 1]);
    rebuildStopRows();
    changed();
    (to < index ? stopRows[to].upButton : stopRows[to].downButton)->setFocus();
}

void GradientOptionsDialog::swapFirstAndLast() {
    const QString first = m_main.colorEdits[0]->text();
    m_main.colorEdits[0]->setText(m_main.colorEdits[1]->text());
    m_main.colorEdits[1]->setText(first);
}

void GradientOptionsDialog::applyPreset(int entry) {
    const auto presets = core::GradientPresets();
    if (entry < 1 || static_cast<std::size_t>(entry) > presets.size())
        return;
    core::GradientOptions options;
    core::ApplyPreset(presets[static_cast<std::size_t>(entry - 1)], options);
    m_settings.gradient.setMidStops(
        std::span<const core::ColorStop>(options.stops).subspan(1, options.stops.size() - 2));
    m_settings.gradient.options.space = options.space;
    // The ends go into the main window's fields, which raise their own change notices.
    m_main.colorEdits[0]->setText(Code(options.stops.front().color));
    m_main.colorEdits[1]->setText(Code(options.stops.back().color));
    {
        const QSignalBlocker blocker(presetCombo);
        presetCombo->setCurrentIndex(0);
    }
    showSettings();
    changed();
}

void GradientOptionsDialog::resetToClassic() {
    settings::GradientSettings& g = m_settings.gradient;
    settings::GradientSettings classic;
    // The ends stay the main window's colours.
    classic.options.stops = {g.options.stops.front(), g.options.stops.back()};
    g = classic;
    showSettings();
    changed();
}

} // namespace kirumeo::ui

// Compiled here rather than in the library-wide moc file, so a program that uses only this
// dialog links only this dialog.
#include "moc_gradientoptionsdialog.cpp"
