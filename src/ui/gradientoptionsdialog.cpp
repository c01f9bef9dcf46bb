#include "ui/gradientoptionsdialog.h"

#include "core/colorspace.h"
#include "core/markupformat.h"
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
    colorsLayout->addWidget(
        endRow(QStringLiteral("最初の文字色"), m_firstSwatch, m_firstCodeLabel));
    auto* stops = new QWidget(colorsGroup);
    m_stopsLayout = new QVBoxLayout(stops);
    m_stopsLayout->setContentsMargins(16, 0, 0, 0);
    colorsLayout->addWidget(stops);
    colorsLayout->addWidget(endRow(QStringLiteral("最後の文字色"), m_lastSwatch, m_lastCodeLabel));
    auto* stopButtons = new QHBoxLayout;
    m_addStopButton = new QPushButton(QStringLiteral("中間の色を追加(&A)"), colorsGroup);
    m_addStopButton->setToolTip(
        QStringLiteral("最後の文字色の手前に色を一つ加えます（最初と最後を含めて 16 色まで）"));
    m_swapButton = new QPushButton(QStringLiteral("最初と最後を入れ替え(&W)"), colorsGroup);
    m_swapButton->setToolTip(QStringLiteral("最初の文字色と最後の文字色を入れ替えます"));
    for (QPushButton* button : {m_addStopButton, m_swapButton}) {
        button->setAutoDefault(false);
        stopButtons->addWidget(button);
    }
    stopButtons->addStretch();
    colorsLayout->addLayout(stopButtons);
    m_stopProblemLabel = new QLabel(
        QStringLiteral("位置が前の色より手前の色があります。前の色の位置にそろえて出力します。"),
        colorsGroup);
    m_stopProblemLabel->setWordWrap(true);
    QPalette red = m_stopProblemLabel->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    m_stopProblemLabel->setPalette(red);
    m_stopProblemLabel->hide();
    colorsLayout->addWidget(m_stopProblemLabel);
    layout->addWidget(colorsGroup);

    auto* form = new QFormLayout;
    m_presetCombo = new QComboBox(this);
    m_presetCombo->addItem(QStringLiteral("（選んで適用）"));
    for (const core::GradientPreset& preset : core::GradientPresets())
        m_presetCombo->addItem(
            QString::fromLatin1(preset.name.data(), static_cast<qsizetype>(preset.name.size())));
    m_presetCombo->setToolTip(
        QStringLiteral("選んだプリセットの色（最初・中間・最後）と色空間を入れます"));
    form->addRow(QStringLiteral("プリセット(&P):"), m_presetCombo);

    m_spaceCombo = new QComboBox(this);
    const std::pair<ColorSpace, QString> spaces[] = {
        {ColorSpace::Classic, QStringLiteral("classic（従来の計算）")},
        {ColorSpace::Srgb, QStringLiteral("sRGB")},
        {ColorSpace::Linear, QStringLiteral("リニア sRGB")},
        {ColorSpace::Oklab, QStringLiteral("OKLab")},
        {ColorSpace::Oklch, QStringLiteral("OKLCH")},
        {ColorSpace::Hsl, QStringLiteral("HSL")},
    };
    for (const auto& [space, caption] : spaces)
        m_spaceCombo->addItem(caption, static_cast<int>(space));
    m_spaceCombo->setToolTip(QStringLiteral(
        "色と色の間をどの色空間で混ぜるかを選びます。classic は 2 色だけの従来の計算で、"
        "中間の色があるときは sRGB で混ぜます。OKLab は明るさが均等に変わります"));
    form->addRow(QStringLiteral("色空間(&S):"), m_spaceCombo);

    m_formatCombo = new QComboBox(this);
    const std::pair<MarkupFormat, QString> formats[] = {
        {MarkupFormat::Font, QStringLiteral("<FONT> タグ（従来）")},
        {MarkupFormat::Span, QStringLiteral("<span style> タグ")},
        {MarkupFormat::Bbcode, QStringLiteral("BBCode [color]")},
        {MarkupFormat::MiniMessage, QStringLiteral("MiniMessage <#RRGGBB>")},
        {MarkupFormat::MiniMessageGradient, tr("MiniMessage <gradient>（短い形）")},
        {MarkupFormat::AmpHex, tr("&#RRGGBB（プラグインの色コード）")},
        {MarkupFormat::AmpX, tr("&x&R&R&G&G&B&B（Bukkit の 16 進形式）")},
        {MarkupFormat::SectionX, tr("§x§R§R§G§G§B§B（§ の 16 進形式）")},
        {MarkupFormat::Json, tr("JSON テキスト（/tellraw 用）")},
        {MarkupFormat::Mfm, tr("MFM $[fg.color]（Misskey など）")},
        {MarkupFormat::Ansi256, tr("端末 256 色（ANSI）")},
        {MarkupFormat::Ansi16, tr("端末 16 色（ANSI）")},
        {MarkupFormat::Discord, tr("Discord の ansi コードブロック（8 色）")},
        {MarkupFormat::Irc, tr("IRC の色コード（99 色）")},
        {MarkupFormat::Template, tr("テンプレート（自由な書式）")},
    };
    for (const auto& [format, caption] : formats)
        m_formatCombo->addItem(caption, static_cast<int>(format));
    m_formatCombo->setToolTip(
        tr("色を付ける書き方を選びます。FONT と span 以外は HTML ではないため、"
           "結果ウィンドウではプレビューできません"));
    form->addRow(QStringLiteral("出力形式(&F):"), m_formatCombo);

    m_unitCombo = new QComboBox(this);
    const std::pair<TextUnit, QString> units[] = {
        {TextUnit::CodeUnit, QStringLiteral("文字（従来）")},
        {TextUnit::CodePoint, QStringLiteral("コードポイント")},
        {TextUnit::Grapheme, QStringLiteral("見た目の 1 文字（書記素）")},
    };
    for (const auto& [unit, caption] : units)
        m_unitCombo->addItem(caption, static_cast<int>(unit));
    m_unitCombo->setToolTip(QStringLiteral(
        "1 色を割り当てる単位を選びます。見た目の 1 文字にすると、濁点などの結合文字や"
        "組み合わせた絵文字が 1 つの色になります"));
    form->addRow(QStringLiteral("単位(&U):"), m_unitCombo);
    layout->addLayout(form);

    m_skipSpacesCheck = new QCheckBox(QStringLiteral("空白には色を付けない"), this);
    m_skipSpacesCheck->setToolTip(
        QStringLiteral("空白やタブをタグで囲まずにそのまま出力し、色は空白以外の文字だけで"
                       "数えます。出力が短くなります"));
    m_mergeCheck = new QCheckBox(QStringLiteral("同じ色の文字をまとめる"), this);
    m_mergeCheck->setToolTip(
        QStringLiteral("隣り合う同じ色の文字を一つのタグにまとめ、出力を短くします"));
    m_escapeCheck = new QCheckBox(QStringLiteral("HTML の特殊文字を変換する"), this);
    m_escapeCheck->setToolTip(QStringLiteral(
        "& < > \" を &amp; などの文字参照に変えて、そのまま文字として表示されるようにします"
        "（FONT と span のときだけ）"));
    for (QCheckBox* check : {m_skipSpacesCheck, m_mergeCheck, m_escapeCheck})
        layout->addWidget(check);

    // The template format's own fields.
    m_templateBox = new QGroupBox(tr("テンプレート"), this);
    auto* templateForm = new QFormLayout(m_templateBox);
    m_templateEdit = new QLineEdit(m_templateBox);
    m_templateEdit->setToolTip(
        tr("1 文字（またはまとめた文字）ごとに書く形です。{c} が文字、{HEX} {hex} が色、"
           "{r} {g} {b} が 10 進の各色、{R1}〜{R6} が色の 16 進の各桁、{styles} が文字スタイル"
           "のコード、{{ }} が波かっこです"));
    m_templateEdit->setPlaceholderText(QStringLiteral("{{#{HEX}}}{c}"));
    m_prefixEdit = new QLineEdit(m_templateBox);
    m_prefixEdit->setToolTip(tr("出力の前に一度だけ書く文字です（例: /nick ）"));
    m_suffixEdit = new QLineEdit(m_templateBox);
    m_suffixEdit->setToolTip(tr("出力の後に一度だけ書く文字です"));
    templateForm->addRow(tr("テンプレート(&T):"), m_templateEdit);
    templateForm->addRow(tr("前に付ける(&X):"), m_prefixEdit);
    templateForm->addRow(tr("後に付ける(&Z):"), m_suffixEdit);
    m_templateProblemLabel = new QLabel(m_templateBox);
    m_templateProblemLabel->setWordWrap(true);
    m_templateProblemLabel->setPalette(red);
    templateForm->addRow(m_templateProblemLabel);
    layout->addWidget(m_templateBox);

    // Text styles, each where the format can write it.
    auto* stylesRow = new QHBoxLayout;
    const QString styleCaptions[] = {tr("太字(&B)"), tr("斜体(&I)"), tr("下線(&N)"),
                                     tr("取り消し線(&K)"), tr("難読化(&O)")};
    const QString styleTips[] = {
        tr("文字を太くします"), tr("文字を斜めにします"), tr("文字に下線を引きます"),
        tr("文字に取り消し線を引きます"),
        tr("文字を読めないように揺らします（ゲームのチャット向けの形式だけ）")};
    for (std::size_t k = 0; k < std::size(core::kTextStyles); ++k) {
        auto* check = new QCheckBox(styleCaptions[k], this);
        check->setToolTip(styleTips[k]);
        stylesRow->addWidget(check);
        m_styleChecks.push_back(check);
    }
    stylesRow->addStretch();
    layout->addLayout(stylesRow);
    m_accessibleCheck = new QCheckBox(QStringLiteral("読み上げ対応 (aria-label)"), this);
    m_accessibleCheck->setToolTip(
        tr("外側の要素に文字全体を aria-label として付け、色を付けた 1 文字ずつの要素は読み上げ"
           "ないようにします。スクリーンリーダーが 1 文字ずつではなく言葉として読みます"
           "（FONT と span のときだけ）"));
    layout->addWidget(m_accessibleCheck);

    m_lengthLabel = new QLabel(this);
    m_lengthLabel->setToolTip(QStringLiteral(
        "いまの文字と設定で出力すると何文字になるかです。掲示板の文字数制限の目安にしてください"));
    layout->addWidget(m_lengthLabel);

    auto* bottom = new QHBoxLayout;
    m_resetButton = new QPushButton(QStringLiteral("既定に戻す(&R)"), this);
    m_resetButton->setAutoDefault(false);
    m_resetButton->setToolTip(QStringLiteral(
        "中間の色を消し、色空間・出力形式・単位・各オプションを従来の動作に戻します"));
    bottom->addStretch();
    bottom->addWidget(m_resetButton);
    layout->addLayout(bottom);

    connect(m_addStopButton, &QPushButton::clicked, this, &GradientOptionsDialog::addStop);
    connect(m_swapButton, &QPushButton::clicked, this, &GradientOptionsDialog::swapFirstAndLast);
    connect(m_presetCombo, &QComboBox::activated, this, &GradientOptionsDialog::applyPreset);
    connect(m_spaceCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_settings.Gradient.space = Selected<ColorSpace>(m_spaceCombo);
        changed();
    });
    connect(m_formatCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_settings.Gradient.format = Selected<MarkupFormat>(m_formatCombo);
        showFormatControls();
        changed();
    });
    connect(m_unitCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_settings.Gradient.unit = Selected<TextUnit>(m_unitCombo);
        changed();
    });
    const auto bindCheck = [this](QCheckBox* check, bool settings::GradientSettings::*flag) {
        connect(check, &QCheckBox::toggled, this, [this, flag](bool on) {
            m_settings.Gradient.*flag = on;
            changed();
        });
    };
    bindCheck(m_skipSpacesCheck, &settings::GradientSettings::skipSpaces);
    bindCheck(m_mergeCheck, &settings::GradientSettings::merge);
    bindCheck(m_escapeCheck, &settings::GradientSettings::escape);
    bindCheck(m_accessibleCheck, &settings::GradientSettings::accessible);
    for (std::size_t k = 0; k < m_styleChecks.size(); ++k) {
        connect(m_styleChecks[k], &QCheckBox::toggled, this, [this, k](bool on) {
            const std::uint8_t bit = core::Bit(core::kTextStyles[k]);
            std::uint8_t& styles = m_settings.Gradient.styles;
            styles = static_cast<std::uint8_t>(on ? styles | bit : styles & ~bit);
            changed();
        });
    }
    const auto bindText = [this](QLineEdit* edit,
                                 std::u16string settings::GradientSettings::*text) {
        connect(edit, &QLineEdit::textChanged, this, [this, text](const QString& value) {
            m_settings.Gradient.*text = value.toStdU16String();
            changed();
        });
    };
    bindText(m_templateEdit, &settings::GradientSettings::unitTemplate);
    bindText(m_prefixEdit, &settings::GradientSettings::prefix);
    bindText(m_suffixEdit, &settings::GradientSettings::suffix);
    connect(m_resetButton, &QPushButton::clicked, this, &GradientOptionsDialog::resetToClassic);

    // The main window tells of every change of what the markup is built from, ours included.
    connect(this, &GradientOptionsDialog::optionsChanged, &m_main,
            &MainWindow::gradientInputsChanged);
    connect(&m_main, &MainWindow::gradientInputsChanged, this,
            &GradientOptionsDialog::refreshFromWindow);

    const std::pair<QObject*, const char*> named[] = {
        {m_firstSwatch, "optionsFirstSwatch"},
        {m_firstCodeLabel, "optionsFirstCode"},
        {m_lastSwatch, "optionsLastSwatch"},
        {m_lastCodeLabel, "optionsLastCode"},
        {m_addStopButton, "addStopButton"},
        {m_swapButton, "swapButton"},
        {m_stopProblemLabel, "stopProblemLabel"},
        {m_presetCombo, "presetCombo"},
        {m_spaceCombo, "spaceCombo"},
        {m_formatCombo, "formatCombo"},
        {m_unitCombo, "unitCombo"},
        {m_skipSpacesCheck, "skipSpacesCheck"},
        {m_mergeCheck, "mergeCheck"},
        {m_escapeCheck, "escapeCheck"},
        {m_templateBox, "templateBox"},
        {m_templateEdit, "templateEdit"},
        {m_prefixEdit, "prefixEdit"},
        {m_suffixEdit, "suffixEdit"},
        {m_templateProblemLabel, "templateProblemLabel"},
        {m_styleChecks[0], "boldCheck"},
        {m_styleChecks[1], "italicCheck"},
        {m_styleChecks[2], "underlineCheck"},
        {m_styleChecks[3], "strikeCheck"},
        {m_styleChecks[4], "obfuscatedCheck"},
        {m_accessibleCheck, "accessibleCheck"},
        {m_lengthLabel, "lengthLabel"},
        {m_resetButton, "resetButton"},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QString::fromLatin1(name));

    showSettings();
    refreshFromWindow();
}

void GradientOptionsDialog::showSettings() {
    const settings::GradientSettings& g = m_settings.Gradient;
    Select(m_spaceCombo, static_cast<int>(g.space));
    Select(m_formatCombo, static_cast<int>(g.format));
    Select(m_unitCombo, static_cast<int>(g.unit));
    for (const auto& [check, on] :
         {std::pair{m_skipSpacesCheck, g.skipSpaces}, std::pair{m_mergeCheck, g.merge},
          std::pair{m_escapeCheck, g.escape}, std::pair{m_accessibleCheck, g.accessible}}) {
        const QSignalBlocker blocker(check);
        check->setChecked(on);
    }
    for (std::size_t k = 0; k < m_styleChecks.size(); ++k) {
        const QSignalBlocker blocker(m_styleChecks[k]);
        m_styleChecks[k]->setChecked((g.styles & core::Bit(core::kTextStyles[k])) != 0);
    }
    for (const auto& [edit, text] :
         {std::pair{m_templateEdit, &g.unitTemplate}, std::pair{m_prefixEdit, &g.prefix},
          std::pair{m_suffixEdit, &g.suffix}}) {
        const QSignalBlocker blocker(edit);
        edit->setText(QString::fromStdU16String(*text));
    }
    showFormatControls();
    rebuildStopRows();
}

void GradientOptionsDialog::rebuildStopRows() {
    // Removed later: the click that asked for the new rows may come from an old one.
    for (const StopRow& row : m_stopRows) {
        row.row->hide();
        row.row->setObjectName(QString());
        m_stopsLayout->removeWidget(row.row);
        row.row->deleteLater();
    }
    m_stopRows.clear();

    static const QRegularExpression kPercent(
        QStringLiteral("^(100(\\.0{0,3})?|[0-9]{1,2}(\\.[0-9]{0,3})?)?$"));
    const std::vector<core::ColorStop>& stops = m_settings.Gradient.midStops;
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
        const std::pair<QObject*, const char*> named[] = {
            {r.row, "stopRow"},
            {r.swatch, "stopSwatch"},
            {r.colorEdit, "stopColorEdit"},
            {r.pickButton, "stopPickButton"},
            {r.positionEdit, "stopPositionEdit"},
            {r.upButton, "stopUpButton"},
            {r.downButton, "stopDownButton"},
            {r.removeButton, "stopRemoveButton"},
        };
        for (const auto& [control, name] : named)
            control->setObjectName(QString::fromLatin1(name));

        // The main window's rules: the swatch follows the field, Get and a double-click of the
        // swatch open the colour dialog with the sixteen custom colours.
        new ColorEntry(r.colorEdit, r.swatch, r.pickButton, this, m_settings, m_dialogs, r.row);
        r.colorEdit->setText(Code(stops[i].color));
        r.positionEdit->setText(PositionText(stops[i].position));
        // The stop takes the colour its field stands for, as the main window's fields do.
        connect(r.colorEdit, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            m_settings.Gradient.midStops[i].color = settings::ColorOfField(text.toStdU16String());
            changed();
        });
        connect(r.positionEdit, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            bool ok = false;
            const double value = text.toDouble(&ok);
            m_settings.Gradient.midStops[i].position =
                ok ? std::optional<double>(value) : std::nullopt;
            changed();
        });
        connect(r.upButton, &QPushButton::clicked, this, [this, i] { moveStop(i, i - 1); });
        connect(r.downButton, &QPushButton::clicked, this, [this, i] { moveStop(i, i + 1); });
        connect(r.removeButton, &QPushButton::clicked, this, [this, i] { removeStop(i); });
        m_stopRows.push_back(r);
    }
    m_addStopButton->setEnabled(stops.size() < settings::kMaxMidStops);
}

void GradientOptionsDialog::refreshFromWindow() {
    const core::ColorValue first = settings::ColorOfField(FieldText(*m_main.colorField(0)));
    const core::ColorValue last = settings::ColorOfField(FieldText(*m_main.colorField(1)));
    m_firstSwatch->setColor(first);
    m_firstCodeLabel->setText(Code(first));
    m_lastSwatch->setColor(last);
    m_lastCodeLabel->setText(Code(last));
    const core::GradientOptions options = windowGradientOptions(m_main, m_settings);
    const std::u16string problem = core::CheckGradientOptions(options);
    const bool templateProblem =
        options.format == MarkupFormat::Template &&
        (options.unitTemplate.empty() || !core::ParseUnitTemplate(options.unitTemplate).ok());
    m_stopProblemLabel->setVisible(!problem.empty() && !templateProblem);
    m_templateProblemLabel->setVisible(templateProblem);
    if (templateProblem)
        m_templateProblemLabel->setText(
            options.unitTemplate.empty()
                ? tr("テンプレートを入力してください。{c} が文字の場所です。")
                : tr("テンプレートを読めません: %1")
                      .arg(QString::fromStdU16String(
                          core::ParseUnitTemplate(options.unitTemplate).error)));
    // Forums limit the length of a post: the number people watch while they choose options.
    m_lengthLabel->setText(
        QStringLiteral("出力の長さ: %1 文字").arg(windowMarkupLength(m_main, m_settings)));
}

void GradientOptionsDialog::showFormatControls() {
    const MarkupFormat format = m_settings.Gradient.format;
    const std::uint8_t styles = core::StylesOf(format);
    for (std::size_t k = 0; k < m_styleChecks.size(); ++k)
        m_styleChecks[k]->setEnabled((styles & core::Bit(core::kTextStyles[k])) != 0);
    m_accessibleCheck->setEnabled(core::IsHtmlFormat(format));
    m_templateBox->setVisible(format == MarkupFormat::Template);
}

void GradientOptionsDialog::changed() {
    emit optionsChanged();
}

void GradientOptionsDialog::addStop() {
    std::vector<core::ColorStop>& stops = m_settings.Gradient.midStops;
    if (stops.size() >= settings::kMaxMidStops)
        return;
    // Halfway between the colour before it and the last colour, so the gradient barely moves
    // until the user picks the new colour.
    const core::ColorValue before = stops.empty()
                                        ? settings::ColorOfField(FieldText(*m_main.colorField(0)))
                                        : stops.back().color;
    const core::ColorValue last = settings::ColorOfField(FieldText(*m_main.colorField(1)));
    stops.push_back({core::ColorMixer(before, last, ColorSpace::Srgb).At(0.5), std::nullopt});
    rebuildStopRows();
    changed();
    m_stopRows.back().colorEdit->setFocus();
}

void GradientOptionsDialog::removeStop(std::size_t index) {
    std::vector<core::ColorStop>& stops = m_settings.Gradient.midStops;
    if (index >= stops.size())
        return;
    stops.erase(stops.begin() + static_cast<std::ptrdiff_t>(index));
    rebuildStopRows();
    changed();
}

void GradientOptionsDialog::moveStop(std::size_t index, std::size_t to) {
    std::vector<core::ColorStop>& stops = m_settings.Gradient.midStops;
    if (index >= stops.size() || to >= stops.size())
        return;
    std::swap(stops[index], stops[to]);
    rebuildStopRows();
    changed();
    (to < index ? m_stopRows[to].upButton : m_stopRows[to].downButton)->setFocus();
}

void GradientOptionsDialog::swapFirstAndLast() {
    const QString first = m_main.colorField(0)->text();
    m_main.colorField(0)->setText(m_main.colorField(1)->text());
    m_main.colorField(1)->setText(first);
}

void GradientOptionsDialog::applyPreset(int entry) {
    const auto presets = core::GradientPresets();
    if (entry < 1 || static_cast<std::size_t>(entry) > presets.size())
        return;
    core::GradientOptions options;
    core::ApplyPreset(presets[static_cast<std::size_t>(entry - 1)], options);
    m_settings.Gradient.midStops.assign(options.stops.begin() + 1, options.stops.end() - 1);
    m_settings.Gradient.space = options.space;
    // The ends go into the main window's fields, which raise their own change notices.
    m_main.colorField(0)->setText(Code(options.stops.front().color));
    m_main.colorField(1)->setText(Code(options.stops.back().color));
    {
        const QSignalBlocker blocker(m_presetCombo);
        m_presetCombo->setCurrentIndex(0);
    }
    showSettings();
    changed();
}

void GradientOptionsDialog::resetToClassic() {
    settings::GradientSettings& g = m_settings.Gradient;
    settings::GradientSettings classic;
    // What the window shows and the preferences keep their state.
    classic.livePreview = g.livePreview;
    classic.previewDark = g.previewDark;
    classic.clipboardHtml = g.clipboardHtml;
    g = classic;
    showSettings();
    changed();
}

} // namespace kirumeo::ui

// Compiled here rather than in the library-wide moc file, so a program that uses only this
// dialog links only this dialog.
#include "moc_gradientoptionsdialog.cpp"
