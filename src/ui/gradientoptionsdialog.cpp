#include "ui/gradientoptionsdialog.h"

#include "core/colorspace.h"
#include "core/markupformat.h"
#include "core/presets.h"
#include "core/shaping.h"
#include "platform/colorswatch.h"
#include "platform/readablecolor.h"
#include "platform/systemdialogs.h"
#include "platform/windowfont.h"
#include "settings/gradientfavourite.h"
#include "ui/animationbox.h"
#include "ui/application.h"
#include "ui/favouriteactions.h"
#include "ui/favouritedialogs.h"
#include "ui/gradientoptionsmodel.h"
#include "ui/language.h"
#include "ui/mainwindow.h"
#include "ui/outputcommand.h"
#include "ui/pastedgradient.h"
#include "ui/stoprow.h"
#include "ui/tooltip.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kirumeo::ui {
namespace {

using core::ColorSpace;
using core::MarkupFormat;
using core::TextUnit;

// What an entry of the preset list is (Qt::UserRole): a built-in preset or a favourite, by
// name; a separator has none.
constexpr int kEntryKindRole = Qt::UserRole;
constexpr int kEntryTagRole = Qt::UserRole + 1; // the word drawn at the entry's right
const QString kPresetKind = QStringLiteral("preset");
const QString kFavouriteKind = QStringLiteral("favourite");
// The limit chooser's entry for a number of the user's own.
constexpr int kCustomLimit = -1;

// Draws an entry of the open preset list as usual, with its tag (組み込み, お気に入り) in grey at
// the right, so the built-in presets are told from the user's favourites.
class TaggedEntryDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString tag = index.data(kEntryTagRole).toString();
        if (tag.isEmpty())
            return;
        painter->save();
        // Between the text and its ground, dimmer than the name and still readable (about
        // 7 : 1 for black on white).
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QColor text =
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor ground = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        painter->setPen(QColor((text.red() * 65 + ground.red() * 35) / 100,
                               (text.green() * 65 + ground.green() * 35) / 100,
                               (text.blue() * 65 + ground.blue() * 35) / 100));
        painter->drawText(option.rect.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter,
                          tag);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString tag = index.data(kEntryTagRole).toString();
        if (!tag.isEmpty())
            size.rwidth() += option.fontMetrics.horizontalAdvance(tag) + 18;
        return size;
    }
};

// A preset's swatch in the list, in pixels.
constexpr QSize kPresetSwatch(48, 12);

QString Code(core::ColorValue color) {
    return QString::fromStdU16String(core::ColorToHtmlCode(color, 1));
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

// A gradient as a small picture for its list entry, coloured by the same builder as the
// markup: one unit per pixel column.
QIcon GradientSwatch(const core::GradientOptions& options) {
    const std::u16string columns(static_cast<std::size_t>(kPresetSwatch.width()), u'x');
    const std::vector<core::GradientUnit> units = core::GradientUnits(columns, options);
    QPixmap picture(kPresetSwatch);
    QPainter painter(&picture);
    for (std::size_t x = 0; x < units.size(); ++x) {
        const core::ColorValue c = units[x].color.value_or(core::kWhite);
        painter.fillRect(QRect(static_cast<int>(x), 0, 1, kPresetSwatch.height()),
                         QColor(core::RedOf(c), core::GreenOf(c), core::BlueOf(c)));
    }
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return QIcon(picture);
}

QIcon PresetSwatch(const core::GradientPreset& preset) {
    core::GradientOptions options;
    core::ApplyPreset(preset, options);
    return GradientSwatch(options);
}

} // namespace

QString GradientOptionsDialog::PresetTitle(std::string_view name) {
    static const std::pair<std::string_view, const char*> kTitles[] = {
        {"rainbow", QT_TR_NOOP("虹")},    {"sunset", QT_TR_NOOP("夕焼け")},
        {"ocean", QT_TR_NOOP("海")},      {"forest", QT_TR_NOOP("森")},
        {"fire", QT_TR_NOOP("炎")},       {"pastel", QT_TR_NOOP("パステル")},
        {"mono", QT_TR_NOOP("モノクロ")},
    };
    for (const auto& [key, title] : kTitles)
        if (key == name)
            return tr(title);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

GradientOptionsDialog::GradientOptionsDialog(MainWindow& main, Application& app)
    : QDialog(&main,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_main(main), m_app(app), m_options(app.gradientOptionsModel()) {
    setWindowTitle(tr("グラデーションの詳細"));
    setFont(platform::window::InterfaceFont(9));
    setModal(false);
    setAccessibleName(tr("グラデーションの詳細"));

    // Everything but the bottom row scrolls, so the window fits any screen and its 出力 stays
    // in view.
    auto* outer = new QVBoxLayout(this);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setAccessibleName(tr("詳細の設定"));
    m_content = new QWidget;
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(makeColoursGroup());
    auto* form = new QFormLayout;
    addPresetRow(*form);
    addFavouriteRows(*form);
    addChoiceRows(*form);
    layout->addLayout(form);
    addSwitches(*layout);
    addSectionSignRow(*layout);
    layout->addWidget(makeTemplateBox());
    addStyleChecks(*layout);
    m_animationBox = new AnimationBox(m_options, m_main, m_app.settings(), this);
    layout->addWidget(m_animationBox);

    addLengthLimit(*layout);
    auto* bottom = new QHBoxLayout;
    m_resetButton = new QPushButton(tr("既定に戻す(&R)"), this);
    m_resetButton->setAutoDefault(false);
    m_resetButton->setToolTip(WrappedToolTip(
        tr("中間の色を消し、色空間・出力形式・単位・各オプションを従来の動作に戻します")));
    m_outputButton = new QPushButton(tr("出力(&O)"), this);
    m_outputButton->setToolTip(WrappedToolTip(tr("メインウィンドウの 出力 と同じです（Enter）")));
    m_outputButton->setDefault(true);
    bottom->addWidget(m_resetButton);
    bottom->addStretch();
    bottom->addWidget(m_outputButton);
    layout->addStretch();
    m_scrollArea->setWidget(m_content);
    outer->addWidget(m_scrollArea);
    outer->addLayout(bottom);
    m_bottomRow = bottom;

    connectControls();
    nameControls();
    rebuildPresetList();
    showSettings();
    refresh();
}

QPalette GradientOptionsDialog::warningPalette() const {
    QPalette red = palette();
    red.setColor(QPalette::WindowText, platform::ReadableOn(QColor(192, 0, 0), red));
    return red;
}

void GradientOptionsDialog::addChoiceRow(QFormLayout& form, const QString& caption,
                                         QComboBox* combo) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(combo);
    form.addRow(label, combo);
}

QGroupBox* GradientOptionsDialog::makeColoursGroup() {
    auto* colorsGroup = new QGroupBox(tr("色（最初から最後まで）"), this);
    auto* colorsLayout = new QVBoxLayout(colorsGroup);
    const auto endRow = [colorsGroup](const QString& caption, platform::ColorSwatch*& swatch,
                                      QLabel*& code) {
        auto* row = new QWidget(colorsGroup);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        swatch = new platform::ColorSwatch(row);
        swatch->setFixedSize(33, 17);
        swatch->setFocusPolicy(Qt::NoFocus);
        swatch->setToolTip(
            WrappedToolTip(tr("メインウィンドウの色です。そちらで変更してください")));
        swatch->setAccessibleName(caption);
        code = new QLabel(row);
        code->setAccessibleName(caption);
        rowLayout->addWidget(swatch);
        rowLayout->addWidget(code);
        rowLayout->addWidget(new QLabel(caption, row));
        rowLayout->addStretch();
        return row;
    };
    colorsLayout->addWidget(endRow(tr("最初の文字色"), m_firstSwatch, m_firstCodeLabel));
    m_stopsArea = new QScrollArea(colorsGroup);
    m_stopsArea->setFrameShape(QFrame::NoFrame);
    m_stopsArea->setWidgetResizable(true);
    m_stopsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stopsArea->setAccessibleName(tr("中間の色"));
    m_stops = new QWidget;
    m_stopsLayout = new QVBoxLayout(m_stops);
    m_stopsLayout->setContentsMargins(16, 0, 0, 0);
    m_stopsArea->setWidget(m_stops);
    colorsLayout->addWidget(m_stopsArea);
    colorsLayout->addWidget(endRow(tr("最後の文字色"), m_lastSwatch, m_lastCodeLabel));
    auto* stopButtons = new QHBoxLayout;
    m_addStopButton = new QPushButton(tr("中間の色を追加(&A)"), colorsGroup);
    m_addStopButton->setToolTip(
        WrappedToolTip(tr("色と色の間がいちばん広いところの真ん中に、そこでの色を"
                          "一つ加えます（最初と最後を含めて 16 色まで）")));
    m_swapButton = new QPushButton(tr("最初と最後を入れ替え(&W)"), colorsGroup);
    m_swapButton->setToolTip(WrappedToolTip(
        tr("色の並びをすべて逆にします。位置も左右反対になります（Ctrl+Z で元に戻せます）")));
    m_randomButton = new QPushButton(tr("おまかせ(&G)"), colorsGroup);
    m_randomButton->setToolTip(WrappedToolTip(
        tr("読みやすい色を 2 色から 4 色、偶然に選びます。シードを控えておけば同じ色に戻せます"
           "（Ctrl+Z で元に戻せます）")));
    m_pasteReadButton = new QPushButton(tr("貼り付けて読み込む(&1)"), colorsGroup);
    m_pasteReadButton->setToolTip(WrappedToolTip(
        tr("クリップボードのマークアップをどの形式でも読み、テキスト・色・色空間に入れます"
           "（Ctrl+Z で元に戻せます）")));
    for (QPushButton* button : {m_addStopButton, m_swapButton, m_randomButton, m_pasteReadButton}) {
        button->setAutoDefault(false);
        stopButtons->addWidget(button);
    }
    stopButtons->addStretch();
    colorsLayout->addLayout(stopButtons);
    // On a line of its own, so a long seed does not widen the window.
    m_seedLabel = new QLabel(colorsGroup);
    m_seedLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_seedLabel->hide();
    colorsLayout->addWidget(m_seedLabel);
    m_stopProblemLabel = new QLabel(
        tr("位置が前の色より手前の色があります。前の色の位置にそろえて出力します。"), colorsGroup);
    m_stopProblemLabel->setWordWrap(true);
    m_stopProblemLabel->setPalette(warningPalette());
    m_stopProblemLabel->hide();
    colorsLayout->addWidget(m_stopProblemLabel);
    return colorsGroup;
}

void GradientOptionsDialog::addPresetRow(QFormLayout& form) {
    m_presetCombo = new QComboBox(this);
    m_presetCombo->setPlaceholderText(tr("（選んで適用）"));
    m_presetCombo->setIconSize(kPresetSwatch);
    m_presetCombo->setItemDelegate(new TaggedEntryDelegate(m_presetCombo));
    m_presetCombo->setToolTip(WrappedToolTip(
        tr("一覧でクリックするか Enter を押すと、そのプリセットの色（最初・中間・最後）と"
           "色空間を入れます。お気に入りは保存したときの設定をすべて入れます。"
           "Ctrl+Z で元に戻せます")));
    m_presetCombo->setAccessibleName(tr("プリセットとお気に入り"));
    m_presetCombo->installEventFilter(this);
    addChoiceRow(form, tr("プリセット(&P):"), m_presetCombo);
}

void GradientOptionsDialog::addFavouriteRows(QFormLayout& form) {
    m_favourites =
        new FavouriteActions(Application::FavouritesPath(), m_app.favouriteDialogs(), this);
    auto* favouritesRow = new QHBoxLayout;
    m_addFavouriteButton = new QPushButton(tr("お気に入りに追加(&V)..."), this);
    m_addFavouriteButton->setToolTip(
        WrappedToolTip(tr("いまの色と設定に名前を付けて、お気に入りとして残します。kirumeo-cli の "
                          "--preset 名前 でも使えます")));
    m_favouritesButton = new QPushButton(tr("お気に入りの管理(&D)"), this);
    m_favouritesButton->setToolTip(WrappedToolTip(
        tr("一覧に出ているお気に入りの名前の変更と削除、ファイルからの読み込みとファイルへの"
           "書き出しです")));
    auto* favouritesMenu = new QMenu(m_favouritesButton);
    m_renameFavouriteAction = favouritesMenu->addAction(tr("名前の変更(&R)..."));
    m_removeFavouriteAction = favouritesMenu->addAction(tr("削除(&D)..."));
    favouritesMenu->addSeparator();
    m_importFavouritesAction = favouritesMenu->addAction(tr("読み込み(&I)..."));
    m_exportFavouritesAction = favouritesMenu->addAction(tr("書き出し(&E)..."));
    m_favouritesButton->setMenu(favouritesMenu);
    for (QPushButton* button : {m_addFavouriteButton, m_favouritesButton}) {
        button->setAutoDefault(false);
        favouritesRow->addWidget(button);
    }
    favouritesRow->addStretch();
    form.addRow(favouritesRow);
    m_favouritesProblemLabel = new QLabel(this);
    m_favouritesProblemLabel->setWordWrap(true);
    m_favouritesProblemLabel->setTextFormat(Qt::PlainText);
    m_favouritesProblemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_favouritesProblemLabel->setPalette(warningPalette());
    m_favouritesProblemLabel->setAccessibleName(tr("お気に入りのファイルの問題"));
    m_favouritesProblemLabel->hide();
    form.addRow(m_favouritesProblemLabel);
}

void GradientOptionsDialog::addChoiceRows(QFormLayout& form) {
    // The spaces and formats by the names their rows give them.
    std::vector<std::pair<int, QString>> spaces;
    for (const core::ColorSpaceRow& row : core::ColorSpaceRows())
        spaces.emplace_back(static_cast<int>(row.space), InLanguage(row.labelJa, row.labelEn));
    m_spaceCombo = addCombo(tr("色空間"),
                            tr("色と色の間をどの色空間で混ぜるかを選びます。classic は 2 色だけの"
                               "従来の計算で、中間の色があるときは sRGB で混ぜます。OKLab は"
                               "明るさが均等に変わります"),
                            spaces);
    addChoiceRow(form, tr("色空間(&S):"), m_spaceCombo);
    std::vector<std::pair<int, QString>> formats;
    for (const MarkupFormat format : settings::kWindowFormats) {
        const core::FormatRow& row = core::RowOf(format);
        formats.emplace_back(static_cast<int>(format), InLanguage(row.labelJa, row.labelEn));
    }
    m_formatCombo =
        addCombo(tr("出力形式"),
                 tr("色を付ける書き方を選びます。結果ウィンドウの 表示 で、出力先での見え方を"
                    "確かめられます"),
                 formats);
    addChoiceRow(form, tr("出力形式(&F):"), m_formatCombo);
    m_unitCombo =
        addCombo(tr("単位"),
                 tr("1 色を割り当てる単位を選びます。見た目の 1 文字にすると、濁点などの"
                    "結合文字や組み合わせた絵文字が 1 つの色になります"),
                 {{static_cast<int>(TextUnit::CodeUnit), tr("文字（従来）")},
                  {static_cast<int>(TextUnit::CodePoint), tr("コードポイント")},
                  {static_cast<int>(TextUnit::Grapheme), tr("見た目の 1 文字（書記素）")}});
    addChoiceRow(form, tr("単位(&U):"), m_unitCombo);
}

void GradientOptionsDialog::addSwitches(QVBoxLayout& layout) {
    m_skipSpacesCheck = new QCheckBox(tr("空白には色を付けない(&E)"), this);
    m_skipSpacesCheck->setToolTip(
        WrappedToolTip(tr("空白やタブをタグで囲まずにそのまま出力し、色は空白以外の"
                          "文字だけで数えます。出力が短くなります")));
    m_mergeCheck = new QCheckBox(tr("同じ色の文字をまとめる(&M)"), this);
    m_mergeCheck->setToolTip(
        WrappedToolTip(tr("隣り合う同じ色の文字を一つのタグにまとめ、出力を短くします")));
    m_escapeCheck = new QCheckBox(tr("HTML の特殊文字を変換する(&H)"), this);
    m_escapeCheck->setToolTip(
        WrappedToolTip(tr("& < > \" を &amp; などの文字参照に変えて、そのまま文字として"
                          "表示されるようにします（FONT と span のときだけ）")));
    for (QCheckBox* check : {m_skipSpacesCheck, m_mergeCheck, m_escapeCheck})
        layout.addWidget(check);
}

void GradientOptionsDialog::addSectionSignRow(QVBoxLayout& layout) {
    auto* sectionSignRow = new QFormLayout;
    m_sectionSignEdit = new QLineEdit(this);
    m_sectionSignEdit->setToolTip(WrappedToolTip(
        tr("Minecraft は「§」を書式コードの始まりとして読むため、Minecraft 向けの形式では"
           "文字として出せません。ここに書いた文字を代わりに出します。空のときは「§」を含む"
           "文字は出力しません")));
    sectionSignRow->addRow(tr("「§」の代わりに(&C):"), m_sectionSignEdit);
    layout.addLayout(sectionSignRow);
}

QWidget* GradientOptionsDialog::makeTemplateBox() {
    m_templateBox = new QGroupBox(tr("テンプレート"), this);
    auto* templateForm = new QFormLayout(m_templateBox);
    m_templateEdit = new QLineEdit(m_templateBox);
    m_templateEdit->setToolTip(WrappedToolTip(
        tr("1 文字（またはまとめた文字）ごとに書く形です。{c} が文字、{HEX} {hex} が色、"
           "{r} {g} {b} が 10 進の各色、{R1}〜{R6} が色の 16 進の各桁、{styles} が文字スタイル"
           "のコード、{{ }} が波かっこです")));
    m_templateEdit->setPlaceholderText(QStringLiteral("{{#{HEX}}}{c}"));
    QPalette hint = m_templateEdit->palette();
    hint.setColor(QPalette::PlaceholderText, platform::ReadablePlaceholder(hint));
    m_templateEdit->setPalette(hint);
    m_prefixEdit = new QLineEdit(m_templateBox);
    m_prefixEdit->setToolTip(WrappedToolTip(tr("出力の前に一度だけ書く文字です（例: /nick ）")));
    m_suffixEdit = new QLineEdit(m_templateBox);
    m_suffixEdit->setToolTip(WrappedToolTip(tr("出力の後に一度だけ書く文字です")));
    templateForm->addRow(tr("テンプレート(&T):"), m_templateEdit);
    templateForm->addRow(tr("前に付ける(&X):"), m_prefixEdit);
    templateForm->addRow(tr("後に付ける(&Z):"), m_suffixEdit);
    m_templateProblemLabel = new QLabel(m_templateBox);
    m_templateProblemLabel->setWordWrap(true);
    m_templateProblemLabel->setPalette(warningPalette());
    templateForm->addRow(m_templateProblemLabel);
    return m_templateBox;
}

void GradientOptionsDialog::addStyleChecks(QVBoxLayout& layout) {
    auto* stylesRow = new QHBoxLayout;
    const QString styleCaptions[] = {tr("太字(&B)"), tr("斜体(&I)"), tr("下線(&N)"),
                                     tr("取り消し線(&K)"), tr("難読化(&Y)")};
    const QString styleTips[] = {
        tr("文字を太くします"), tr("文字を斜めにします"), tr("文字に下線を引きます"),
        tr("文字に取り消し線を引きます"),
        tr("文字を読めないように揺らします（ゲームのチャット向けの形式だけ）")};
    for (std::size_t k = 0; k < std::size(core::kTextStyles); ++k) {
        auto* check = new QCheckBox(styleCaptions[k], this);
        check->setToolTip(WrappedToolTip(styleTips[k]));
        stylesRow->addWidget(check);
        m_styleChecks.push_back(check);
    }
    stylesRow->addStretch();
    layout.addLayout(stylesRow);
    m_accessibleCheck = new QCheckBox(tr("読み上げ対応(&L)"), this);
    m_accessibleCheck->setToolTip(WrappedToolTip(
        tr("文字全体を読み上げ用にもう一度、画面には表示しない要素に入れ、色を付けた 1 文字ずつの"
           "要素は読み上げないようにします。スクリーンリーダーが 1 文字ずつではなく言葉として"
           "読みます（FONT と span のときだけ）")));
    layout.addWidget(m_accessibleCheck);
}

void GradientOptionsDialog::addLengthLimit(QVBoxLayout& layout) {
    m_lengthLabel = new QLabel(this);
    m_lengthLabel->setToolTip(
        WrappedToolTip(tr("いまの文字と設定で出力すると、タグを含めて何文字になるかです"
                          "（絵文字なども 1 文字と数えます）。掲示板の文字数制限の目安に"
                          "してください")));
    m_lengthLabel->setAccessibleName(tr("出力の長さ"));
    m_lengthPalette = m_lengthLabel->palette();
    m_limitCombo = new QComboBox(this);
    // The places people paste into and the length each takes, in UTF-16 code units.
    const std::pair<QString, int> limits[] = {{tr("なし"), 0},
                                              {tr("Minecraft チャット (256)"), 256},
                                              {tr("X (280)"), 280},
                                              {tr("Discord (2000)"), 2000},
                                              {tr("Misskey (3000)"), 3000}};
    for (const auto& [caption, limit] : limits)
        m_limitCombo->addItem(caption, limit);
    m_limitCombo->addItem(tr("カスタム"), kCustomLimit);
    m_limitCombo->setToolTip(WrappedToolTip(
        tr("出力を貼り付ける場所の文字数の上限です。カスタムでは右の欄に数を入れます")));
    m_limitCombo->setAccessibleName(tr("上限"));
    m_customLimitSpin = new QSpinBox(this);
    // Far more than the markup of the longest text the window holds.
    m_customLimitSpin->setRange(1, 9'999'999);
    m_customLimitSpin->setValue(500);
    m_customLimitSpin->setGroupSeparatorShown(true);
    m_customLimitSpin->setAccessibleName(tr("上限の文字数"));
    m_customLimitSpin->setToolTip(WrappedToolTip(tr("上限の文字数です（1 以上）")));
    m_customLimitSpin->hide();
    m_fitCheck = new QCheckBox(tr("上限に収まるように縮める(&Q)"), this);
    m_fitCheck->setToolTip(WrappedToolTip(
        tr("出力が上限より長いとき、同じ色の文字をまとめ、それでも長ければ何文字かごとに 1 色に"
           "して、上限に収まるいちばん色の多い形で出力します。プレビューの帯も同じ色になります。"
           "1 色にしても収まらないときは出力しません")));
    // The meter on a line of its own, wrapped rather than widening the window as it grows; the
    // limit and the fit under it.
    m_lengthLabel->setWordWrap(true);
    layout.addWidget(m_lengthLabel);
    auto* limitRow = new QHBoxLayout;
    auto* limitLabel = new QLabel(tr("上限(&J):"), this);
    limitLabel->setBuddy(m_limitCombo);
    limitRow->addWidget(limitLabel);
    limitRow->addWidget(m_limitCombo);
    limitRow->addWidget(m_customLimitSpin);
    limitRow->addStretch();
    layout.addLayout(limitRow);
    layout.addWidget(m_fitCheck);
}

void GradientOptionsDialog::connectControls() {
    connect(m_limitCombo, &QComboBox::currentIndexChanged, this, [this] {
        const bool custom = m_limitCombo->currentData().toInt() == kCustomLimit;
        m_customLimitSpin->setVisible(custom);
        m_options.edit([this](settings::GradientSettings& g) { g.lengthLimit = chosenLimit(); });
        refresh();
    });
    connect(m_customLimitSpin, &QSpinBox::valueChanged, this, [this] {
        m_options.edit([this](settings::GradientSettings& g) { g.lengthLimit = chosenLimit(); });
    });
    connect(m_fitCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_options.edit([on](settings::GradientSettings& g) { g.fitToLimit = on; });
    });

    connect(m_addStopButton, &QPushButton::clicked, this, &GradientOptionsDialog::addStop);
    connect(m_swapButton, &QPushButton::clicked, this, &GradientOptionsDialog::reverseGradient);
    connect(m_pasteReadButton, &QPushButton::clicked, this, &GradientOptionsDialog::pasteAndRead);
    connect(m_randomButton, &QPushButton::clicked, this,
            [this] { applyRandomGradient(core::NewRandomSeed()); });
    // A choice in the open list, by a click or by Enter; keys on the closed box only move.
    connect(m_presetCombo, &QComboBox::activated, this, &GradientOptionsDialog::applyEntry);
    connect(m_addFavouriteButton, &QPushButton::clicked, this,
            &GradientOptionsDialog::addFavourite);
    connect(m_favouritesButton->menu(), &QMenu::aboutToShow, this, [this] {
        const bool favourite = !currentFavourite().isEmpty();
        m_renameFavouriteAction->setEnabled(favourite);
        m_removeFavouriteAction->setEnabled(favourite);
        m_importFavouritesAction->setEnabled(m_favourites->available());
        m_exportFavouritesAction->setEnabled(!m_favourites->favourites().empty());
    });
    connect(m_renameFavouriteAction, &QAction::triggered, this, [this] {
        const QString name = currentFavourite();
        if (name.isEmpty())
            return;
        if (const std::optional<QString> renamed = m_favourites->rename(name))
            m_presetCombo->setCurrentIndex(favouriteEntry(*renamed));
    });
    connect(m_removeFavouriteAction, &QAction::triggered, this, [this] {
        const QString name = currentFavourite();
        if (!name.isEmpty() && m_favourites->remove(name))
            m_presetCombo->setCurrentIndex(-1);
    });
    connect(m_importFavouritesAction, &QAction::triggered, m_favourites,
            &FavouriteActions::importFile);
    connect(m_exportFavouritesAction, &QAction::triggered, m_favourites,
            &FavouriteActions::exportFile);
    connect(m_favourites, &FavouriteActions::changed, this,
            &GradientOptionsDialog::rebuildPresetList);
    connect(m_spaceCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_options.edit([this](auto& g) { g.options.space = Selected<ColorSpace>(m_spaceCombo); });
    });
    connect(m_formatCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_options.edit(
            [this](auto& g) { g.options.format = Selected<MarkupFormat>(m_formatCombo); });
        showFormatControls();
    });
    connect(m_unitCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_options.edit([this](auto& g) { g.options.unit = Selected<TextUnit>(m_unitCombo); });
    });
    const auto bindCheck = [this](QCheckBox* check, bool core::GradientOptions::*flag) {
        connect(check, &QCheckBox::toggled, this,
                [this, flag](bool on) { m_options.edit([&](auto& g) { g.options.*flag = on; }); });
    };
    bindCheck(m_skipSpacesCheck, &core::GradientOptions::skipSpaces);
    bindCheck(m_mergeCheck, &core::GradientOptions::merge);
    bindCheck(m_escapeCheck, &core::GradientOptions::escape);
    bindCheck(m_accessibleCheck, &core::GradientOptions::accessible);
    for (std::size_t k = 0; k < m_styleChecks.size(); ++k) {
        connect(m_styleChecks[k], &QCheckBox::toggled, this, [this, k](bool on) {
            m_options.edit([k, on](settings::GradientSettings& g) {
                const std::uint8_t bit = core::Bit(core::kTextStyles[k]);
                g.options.styles = static_cast<std::uint8_t>(on ? g.options.styles | bit
                                                                : g.options.styles & ~bit);
            });
        });
    }
    const auto bindText = [this](QLineEdit* edit, std::u16string core::GradientOptions::*text) {
        connect(edit, &QLineEdit::textChanged, this, [this, text](const QString& value) {
            m_options.edit([&](auto& g) { g.options.*text = value.toStdU16String(); });
        });
    };
    bindText(m_templateEdit, &core::GradientOptions::unitTemplate);
    bindText(m_prefixEdit, &core::GradientOptions::prefix);
    bindText(m_suffixEdit, &core::GradientOptions::suffix);
    connect(m_sectionSignEdit, &QLineEdit::textChanged, this, [this](const QString& value) {
        m_options.edit([&](auto& g) {
            g.options.sectionSign = value.isEmpty()
                                        ? std::nullopt
                                        : std::optional<std::u16string>(value.toStdU16String());
        });
    });
    connect(m_resetButton, &QPushButton::clicked, this, &GradientOptionsDialog::resetToClassic);
    connect(m_outputButton, &QPushButton::clicked, this, [this] { m_main.output(); });

    // The options and the main window's fields: either changes what the markup will be.
    // Anywhere in the window but in a field, which keeps its own undo of typing.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, &GradientOptionsDialog::undo);
    connect(&m_options, &GradientOptionsModel::changed, this, &GradientOptionsDialog::refresh);
    connect(&m_main, &MainWindow::gradientInputsChanged, this, &GradientOptionsDialog::refresh);
}

void GradientOptionsDialog::nameControls() {
    const std::pair<QObject*, const char*> named[] = {
        {m_firstSwatch, "optionsFirstSwatch"},
        {m_firstCodeLabel, "optionsFirstCode"},
        {m_lastSwatch, "optionsLastSwatch"},
        {m_lastCodeLabel, "optionsLastCode"},
        {m_scrollArea, "optionsScrollArea"},
        {m_stopsArea, "stopsArea"},
        {m_addStopButton, "addStopButton"},
        {m_swapButton, "swapButton"},
        {m_randomButton, "randomButton"},
        {m_pasteReadButton, "pasteReadButton"},
        {m_seedLabel, "seedLabel"},
        {m_stopProblemLabel, "stopProblemLabel"},
        {m_presetCombo, "presetCombo"},
        {m_addFavouriteButton, "addFavouriteButton"},
        {m_favouritesButton, "favouritesButton"},
        {m_renameFavouriteAction, "renameFavouriteAction"},
        {m_removeFavouriteAction, "removeFavouriteAction"},
        {m_importFavouritesAction, "importFavouritesAction"},
        {m_exportFavouritesAction, "exportFavouritesAction"},
        {m_favouritesProblemLabel, "favouritesProblemLabel"},
        {m_spaceCombo, "spaceCombo"},
        {m_formatCombo, "formatCombo"},
        {m_unitCombo, "unitCombo"},
        {m_skipSpacesCheck, "skipSpacesCheck"},
        {m_mergeCheck, "mergeCheck"},
        {m_escapeCheck, "escapeCheck"},
        {m_sectionSignEdit, "sectionSignEdit"},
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
        {m_limitCombo, "limitCombo"},
        {m_customLimitSpin, "customLimitSpin"},
        {m_fitCheck, "fitCheck"},
        {m_resetButton, "resetButton"},
        {m_outputButton, "optionsOutputButton"},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QString::fromLatin1(name));
}

GradientOptionsDialog::~GradientOptionsDialog() = default;

QComboBox* GradientOptionsDialog::addCombo(const QString& accessibleName, const QString& tooltip,
                                           const std::vector<std::pair<int, QString>>& entries) {
    auto* combo = new QComboBox(this);
    for (const auto& [value, caption] : entries)
        combo->addItem(caption, value);
    combo->setToolTip(WrappedToolTip(tooltip));
    combo->setAccessibleName(accessibleName);
    return combo;
}

void GradientOptionsDialog::showSettings() {
    const core::GradientOptions& g = m_options.gradient().options;
    Select(m_spaceCombo, static_cast<int>(g.space));
    Select(m_formatCombo, static_cast<int>(g.format));
    Select(m_unitCombo, static_cast<int>(g.unit));
    {
        // A limit the list does not offer (typed as カスタム, or written by hand) shows in the
        // number field.
        const int limit = m_options.gradient().lengthLimit;
        const QSignalBlocker blocker(m_limitCombo);
        const QSignalBlocker spinBlocker(m_customLimitSpin);
        const int entry = m_limitCombo->findData(limit);
        const bool custom = entry < 0;
        m_limitCombo->setCurrentIndex(custom ? m_limitCombo->findData(kCustomLimit) : entry);
        if (custom)
            m_customLimitSpin->setValue(limit);
        m_customLimitSpin->setVisible(custom);
    }
    {
        const QSignalBlocker blocker(m_fitCheck);
        m_fitCheck->setChecked(m_options.gradient().fitToLimit);
    }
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
    {
        const QSignalBlocker blocker(m_sectionSignEdit);
        m_sectionSignEdit->setText(QString::fromStdU16String(g.sectionSign.value_or(u"")));
    }
    showFormatControls();
    rebuildStopRows();
}

void GradientOptionsDialog::rebuildStopRows() {
    // Removed later: the click that asked for the new rows may come from an old one. The old
    // rows lose their name at once, so a look-up finds only the new ones.
    for (StopRow* row : m_stopRows) {
        row->hide();
        row->setObjectName(QString());
        m_stopsLayout->removeWidget(row);
        row->deleteLater();
    }
    m_stopRows.clear();

    const std::span<const core::ColorStop> stops = m_options.gradient().midStops();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        auto* row = new StopRow(stops[i], i, stops.size(), m_app.settings(), m_app.dialogs(), this,
                                m_stops);
        m_stopsLayout->addWidget(row);
        // Shown now rather than on the next turn of the event loop, so the list is measured
        // with it.
        row->show();
        connect(row, &StopRow::colorChanged, this, [this, i](core::ColorValue color) {
            m_options.edit([&](auto& g) { g.options.stops[i + 1].color = color; });
        });
        connect(row, &StopRow::positionChanged, this, [this, i](std::optional<double> position) {
            m_options.edit([&](auto& g) { g.options.stops[i + 1].position = position; });
        });
        connect(row, &StopRow::moveRequested, this, [this, i](int step) { moveStop(i, step); });
        connect(row, &StopRow::removeRequested, this, [this, i] { removeStop(i); });
        m_stopRows.push_back(row);
    }
    m_stopsArea->setVisible(!stops.empty());
    m_addStopButton->setEnabled(stops.size() < settings::kMaxMidStops);
    fitToScreen();
}

void GradientOptionsDialog::refresh() {
    const core::ColorValue first = settings::ColorOfField(FieldText(*m_main.colorField(0)));
    const core::ColorValue last = settings::ColorOfField(FieldText(*m_main.colorField(1)));
    m_firstSwatch->setColor(first);
    m_firstCodeLabel->setText(Code(first));
    m_lastSwatch->setColor(last);
    m_lastCodeLabel->setText(Code(last));
    const core::GradientOptions options = windowGradientOptions(m_app.settings());
    const bool templateProblem =
        options.format == MarkupFormat::Template &&
        (options.unitTemplate.empty() || !core::ParseUnitTemplate(options.unitTemplate).ok());
    const bool stopProblem = !core::CheckGradientOptions(options).empty() && !templateProblem;
    // A line shown or hidden changes how tall the window must be; laid out now, so the rows
    // around it are never drawn over each other.
    const bool relayout = m_stopProblemLabel->isHidden() == stopProblem ||
                          m_templateProblemLabel->isHidden() == templateProblem;
    m_stopProblemLabel->setVisible(stopProblem);
    m_templateProblemLabel->setVisible(templateProblem);
    if (templateProblem)
        m_templateProblemLabel->setText(
            options.unitTemplate.empty()
                ? tr("テンプレートを入力してください。{c} が文字の場所です。")
                : tr("テンプレートを読めません: %1")
                      .arg(QString::fromStdU16String(
                          core::ParseUnitTemplate(options.unitTemplate).error)));
    m_fitCheck->setEnabled(m_options.gradient().lengthLimit > 0);
    if (relayout)
        fitToScreen();
    // The list names a preset or favourite only while the gradient is still that one.
    if (!m_applyingEntry && m_presetCombo->currentIndex() >= 0 &&
        !showsCurrentGradient(m_presetCombo->currentIndex(), options.stops)) {
        const QSignalBlocker blocker(m_presetCombo);
        m_presetCombo->setCurrentIndex(-1);
    }
    // Building the markup costs as much as Output: only while someone can see the number.
    if (!isVisible())
        return;
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Forums limit the length of a post: the number people watch while they choose options.
    const int limit = m_options.gradient().lengthLimit;
    const OutputRequest request = m_main.outputRequest();
    if (limit == 0) {
        m_lengthLabel->setPalette(m_lengthPalette);
        m_lengthLabel->setText(tr("出力の長さ: タグを含めて %1 文字")
                                   .arg(locale.toString(static_cast<qlonglong>(
                                       windowMarkupLength(request, options)))));
        return;
    }
    // Against a limit the count is in UTF-16 code units, as the places with limits count.
    const WindowFit fitted = fittedWindowOptions(request, options, m_app.settings());
    const auto units = fitted.limited
                           ? static_cast<qlonglong>(fitted.fit.length)
                           : static_cast<qlonglong>(buildWindowMarkup(request, fitted).size());
    QPalette palette = m_lengthPalette;
    if (units > limit)
        palette.setColor(QPalette::WindowText,
                         platform::ReadableOn(QColor(192, 0, 0), m_lengthPalette));
    m_lengthLabel->setPalette(palette);
    QString text = tr("出力の長さ: %1 / %2").arg(locale.toString(units), locale.toString(limit));
    if (fitted.limited && !fitted.fit.fits)
        text += tr("（1 色にしても収まりません）");
    else if (fitted.limited && fitted.fit.step == core::FitStep::Merged)
        text += tr("（同じ色をまとめて縮めました）");
    else if (fitted.limited && fitted.fit.step == core::FitStep::Blocks)
        text += tr("（%1 文字ごとに 1 色に縮めました。元の色からのずれは最大 ΔE %2）")
                    .arg(fitted.fit.options.blockSize)
                    .arg(locale.toString(fitted.fit.worstError, 'f', 1));
    else if (fitted.limited && fitted.fit.step == core::FitStep::Stretches)
        text += tr("（%1 区間に分けて 1 色ずつに縮めました。元の色からのずれは最大 ΔE %2）")
                    .arg(static_cast<qulonglong>(fitted.fit.stretches))
                    .arg(locale.toString(fitted.fit.worstError, 'f', 1));
    m_lengthLabel->setText(text);
}

void GradientOptionsDialog::showFormatControls() {
    const MarkupFormat format = m_options.gradient().options.format;
    const std::uint8_t styles = core::StylesOf(format);
    for (std::size_t k = 0; k < m_styleChecks.size(); ++k)
        m_styleChecks[k]->setEnabled((styles & core::Bit(core::kTextStyles[k])) != 0);
    m_accessibleCheck->setEnabled(core::IsHtmlFormat(format));
    // A template's own text decides whether it is for the game, so it keeps the field.
    m_sectionSignEdit->setEnabled(format == MarkupFormat::Template ||
                                  core::ReadsSectionSign(m_options.gradient().options));
    m_templateBox->setVisible(format == MarkupFormat::Template);
}

void GradientOptionsDialog::setVisible(bool visible) {
    // Placed before the window system's window exists: a window moved before then is placed
    // by its outer frame, as the main window's place is kept; one moved only later has its
    // moves taken for the inside by some window managers.
    if (visible && !m_placed) {
        fitToScreen();
        placeOnFirstShow();
        m_placed = true;
    }
    QDialog::setVisible(visible);
}

void GradientOptionsDialog::showEvent(QShowEvent* event) {
    if (m_shownBefore) {
        // kirumeo-cli may have changed the favourites while the window was hidden.
        m_favourites->reload();
    }
    if (!m_shownBefore)
        fitOnceFramed();
    m_shownBefore = true;
    QDialog::showEvent(event);
    refresh();
}

bool GradientOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_presetCombo)
        return QDialog::eventFilter(watched, event);
    // On the closed list, arrow keys and the wheel would apply each preset they pass: they
    // only move to it, and Enter applies the one shown.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int count = m_presetCombo->count();
        int index = m_presetCombo->currentIndex();
        switch (key->key()) {
        case Qt::Key_Down:
            if (key->modifiers() & Qt::AltModifier)
                return false;
            index = std::min(count - 1, index + 1);
            // Over the line between the presets and the favourites.
            if (!m_presetCombo->itemData(index, kEntryKindRole).isValid())
                index = std::min(count - 1, index + 1);
            break;
        case Qt::Key_Up:
            if (key->modifiers() & Qt::AltModifier)
                return false;
            index = std::max(0, index - 1);
            if (!m_presetCombo->itemData(index, kEntryKindRole).isValid())
                index = std::max(0, index - 1);
            break;
        case Qt::Key_Home:
        case Qt::Key_PageUp:
            index = 0;
            break;
        case Qt::Key_End:
        case Qt::Key_PageDown:
            index = count - 1;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (index >= 0)
                applyEntry(index);
            return true;
        default:
            return false;
        }
        m_presetCombo->setCurrentIndex(index);
        return true;
    }
    if (event->type() == QEvent::Wheel)
        return true;
    return false;
}

void GradientOptionsDialog::addStop() {
    const std::span<const core::ColorStop> mids = m_options.gradient().midStops();
    if (mids.size() >= settings::kMaxMidStops)
        return;
    // The whole list with the ends, as the builder sees it.
    const core::GradientOptions whole = windowGradientOptions(m_app.settings());
    const std::vector<double> at = core::ResolvedPositions(whole.stops);
    // The widest gap between neighbours; of equal ones the last, so stops without positions
    // are added in order, before the last colour.
    std::size_t widest = 0;
    for (std::size_t i = 1; i + 1 < at.size(); ++i)
        if (at[i + 1] - at[i] >= at[widest + 1] - at[widest])
            widest = i;
    // The new colour is the one the gradient has in the middle of that gap, mixed as the
    // builder mixes it there. The classic rule knows only two colours; with a stop between
    // them the mix is sRGB's.
    const ColorSpace space = settings::EffectiveSpace(m_options.gradient());
    const core::ColorValue color =
        core::ColorMixer(whole.stops[widest].color, whole.stops[widest + 1].color,
                         core::RowOf(space).mixesAs, whole.hue)
            .At(0.5);
    const double middle = (at[widest] + at[widest + 1]) / 2;
    // Among colours that all lie evenly it starts without a position; once some have one, it
    // gets the gap's middle.
    const bool anyPinned = std::any_of(
        mids.begin(), mids.end(), [](const core::ColorStop& s) { return s.position.has_value(); });
    std::vector<core::ColorStop> stops = whole.stops;
    stops.insert(stops.begin() + 1 + static_cast<std::ptrdiff_t>(widest),
                 core::ColorStop{color, anyPinned ? std::optional<double>(middle) : std::nullopt});
    // Where the colours without a position would then move (the first one between the ends
    // does not), every colour between keeps its place by being pinned there, so the gradient
    // looks as it did before.
    std::vector<double> expected = at;
    expected.insert(expected.begin() + 1 + static_cast<std::ptrdiff_t>(widest), middle);
    const std::vector<double> evenly = core::ResolvedPositions(stops);
    const bool unchanged = std::equal(evenly.begin(), evenly.end(), expected.begin(),
                                      [](double a, double b) { return std::abs(a - b) < 1e-9; });
    if (!unchanged)
        for (std::size_t i = 1; i + 1 < stops.size(); ++i)
            // In millionths of a percent, as the builder counts them.
            stops[i].position = std::round(expected[i] * 1e6) / 1e6;
    m_options.edit([&](settings::GradientSettings& g) {
        g.setMidStops(std::span<const core::ColorStop>(stops).subspan(1, stops.size() - 2));
    });
    rebuildStopRows();
    m_stopRows[widest]->focusColorField();
    m_stopsArea->ensureWidgetVisible(m_stopRows[widest]);
}

void GradientOptionsDialog::removeStop(std::size_t index) {
    if (index >= m_options.gradient().midStops().size())
        return;
    m_options.edit([index](settings::GradientSettings& g) {
        g.options.stops.erase(g.options.stops.begin() + 1 + static_cast<std::ptrdiff_t>(index));
    });
    rebuildStopRows();
    m_addStopButton->setFocus();
}

void GradientOptionsDialog::moveStop(std::size_t index, int step) {
    const std::size_t count = m_options.gradient().midStops().size();
    const std::size_t to = step < 0 ? index - 1 : index + 1;
    if (index >= count || to >= count)
        return;
    m_options.edit([&](settings::GradientSettings& g) {
        std::swap(g.options.stops[index + 1], g.options.stops[to + 1]);
    });
    rebuildStopRows();
    // The focus stays on the row that moved.
    m_stopRows[to]->focusMoveButton(step < 0);
}

void GradientOptionsDialog::takeSnapshot() {
    m_undo.push_back(
        {m_options.gradient(), m_main.colorField(0)->text(), m_main.colorField(1)->text()});
}

void GradientOptionsDialog::undo() {
    if (m_undo.empty())
        return;
    const Snapshot snapshot = m_undo.back();
    m_undo.pop_back();
    m_options.set(snapshot.gradient);
    m_main.colorField(0)->setText(snapshot.first);
    m_main.colorField(1)->setText(snapshot.last);
    showSettings();
}

void GradientOptionsDialog::reverseGradient() {
    takeSnapshot();
    // The whole list end to end: the last colour first, a stop at p% at (100 - p)%.
    m_options.edit([](settings::GradientSettings& g) {
        // The mid stops here; the ends change places through the main window's fields.
        std::vector<core::ColorStop>& stops = g.options.stops;
        std::reverse(stops.begin() + 1, stops.end() - 1);
        for (auto stop = stops.begin() + 1; stop != stops.end() - 1; ++stop)
            if (stop->position)
                stop->position = 100.0 - *stop->position;
    });
    const QString first = m_main.colorField(0)->text();
    m_main.colorField(0)->setText(m_main.colorField(1)->text());
    m_main.colorField(1)->setText(first);
    showSettings();
}

void GradientOptionsDialog::pasteAndRead() {
    const PastedGradient pasted = ReadPastedGradient(
        QGuiApplication::clipboard()->text(), m_options.gradient().options, m_main.maxTextLength());
    if (!pasted.anything) {
        m_app.dialogs().showMessage(this, tr("クリップボードに読み込めるテキストがありません。"),
                                    tr("貼り付けて読み込む"), platform::MessageIcon::Warning);
        return;
    }
    takeSnapshot();
    ApplyPastedGradient(pasted, m_options, m_main);
    showSettings();
    if (!pasted.notes.isEmpty())
        m_app.dialogs().showMessage(this, pasted.notes.join(u'\n'), tr("貼り付けて読み込む"),
                                    platform::MessageIcon::Information);
}

void GradientOptionsDialog::applyPreset(int entry) {
    const auto presets = core::GradientPresets();
    if (entry < 0 || static_cast<std::size_t>(entry) >= presets.size())
        return;
    takeSnapshot();
    core::GradientOptions options;
    core::ApplyPreset(presets[static_cast<std::size_t>(entry)], options);
    m_options.edit([&](settings::GradientSettings& g) {
        g.setMidStops(
            std::span<const core::ColorStop>(options.stops).subspan(1, options.stops.size() - 2));
        g.options.space = options.space;
    });
    // The ends go into the main window's fields, which raise their own change notices.
    m_main.colorField(0)->setText(Code(options.stops.front().color));
    m_main.colorField(1)->setText(Code(options.stops.back().color));
    showSettings();
}

void GradientOptionsDialog::applyRandomGradient(std::uint64_t seed) {
    takeSnapshot();
    // Readable on the background the live strip draws on, where the user sees it first.
    const std::vector<core::ColorStop> stops = core::RandomGradient(
        seed, m_app.settings().previewDark ? core::Rgb(0, 0, 0) : core::Rgb(255, 255, 255));
    m_options.edit([&](settings::GradientSettings& g) {
        g.setMidStops(std::span<const core::ColorStop>(stops).subspan(1, stops.size() - 2));
        g.options.space = core::ColorSpace::Oklch;
    });
    m_main.colorField(0)->setText(Code(stops.front().color));
    m_main.colorField(1)->setText(Code(stops.back().color));
    // Shown so the user can note it down and ask kirumeo-cli for the same gradient.
    m_seedLabel->setText(tr("シード: %1").arg(seed));
    m_seedLabel->show();
    showSettings();
}

int GradientOptionsDialog::chosenLimit() const {
    const int entry = m_limitCombo->currentData().toInt();
    return entry == kCustomLimit ? m_customLimitSpin->value() : entry;
}

void GradientOptionsDialog::rebuildPresetList() {
    const int shown = m_presetCombo->currentIndex();
    const QString shownKind = m_presetCombo->itemData(shown, kEntryKindRole).toString();
    const QString shownText = m_presetCombo->itemText(shown);
    const QSignalBlocker blocker(m_presetCombo);
    m_presetCombo->clear();
    for (const core::GradientPreset& preset : core::GradientPresets()) {
        m_presetCombo->addItem(PresetSwatch(preset), PresetTitle(preset.name));
        const int entry = m_presetCombo->count() - 1;
        m_presetCombo->setItemData(entry, kPresetKind, kEntryKindRole);
        m_presetCombo->setItemData(entry, tr("組み込み"), kEntryTagRole);
        // What a screen reader says beside the name.
        m_presetCombo->setItemData(entry, tr("組み込み"), Qt::AccessibleDescriptionRole);
        m_presetCombo->setItemData(entry, tr("組み込みのプリセット（色と色空間）"),
                                   Qt::ToolTipRole);
    }
    const std::vector<settings::Favourite>& favourites = m_favourites->favourites();
    if (!favourites.empty())
        m_presetCombo->insertSeparator(m_presetCombo->count());
    for (const settings::Favourite& favourite : favourites) {
        const settings::FavouriteGradient applied =
            settings::GradientOfFavourite(favourite, m_options.gradient());
        const QIcon swatch = applied.gradient
                                 ? GradientSwatch(settings::BuilderOptions(*applied.gradient))
                                 : QIcon();
        m_presetCombo->addItem(swatch, QString::fromStdString(favourite.name));
        const int entry = m_presetCombo->count() - 1;
        m_presetCombo->setItemData(entry, kFavouriteKind, kEntryKindRole);
        const QString tag = tr("お気に入り", "the tag of a list entry");
        m_presetCombo->setItemData(entry, tag, kEntryTagRole);
        m_presetCombo->setItemData(entry, tag, Qt::AccessibleDescriptionRole);
        QString options;
        for (const std::string& argument : settings::FavouriteArguments(favourite))
            options += (options.isEmpty() ? QString() : QStringLiteral(" ")) +
                       QString::fromStdString(argument);
        m_presetCombo->setItemData(entry, tr("お気に入り: %1").arg(options), Qt::ToolTipRole);
    }
    int again = -1;
    for (int entry = 0; entry < m_presetCombo->count() && !shownKind.isEmpty(); ++entry)
        if (m_presetCombo->itemData(entry, kEntryKindRole).toString() == shownKind &&
            m_presetCombo->itemText(entry) == shownText)
            again = entry;
    m_presetCombo->setCurrentIndex(again);

    const QString problems = m_favourites->problems();
    m_favouritesProblemLabel->setText(problems);
    m_favouritesProblemLabel->setVisible(!problems.isEmpty());
    m_addFavouriteButton->setEnabled(m_favourites->available());
    m_favouritesButton->setEnabled(m_favourites->available());
}

bool GradientOptionsDialog::showsCurrentGradient(int entry,
                                                 const std::vector<core::ColorStop>& stops) const {
    const QString kind = m_presetCombo->itemData(entry, kEntryKindRole).toString();
    if (kind == kPresetKind) {
        const auto presets = core::GradientPresets();
        if (entry >= static_cast<int>(presets.size()))
            return false;
        core::GradientOptions preset;
        core::ApplyPreset(presets[static_cast<std::size_t>(entry)], preset);
        return preset.stops == stops && preset.space == m_options.gradient().options.space;
    }
    if (kind == kFavouriteKind) {
        const settings::Favourite* favourite = m_favourites->find(m_presetCombo->itemText(entry));
        if (favourite == nullptr)
            return false;
        const settings::FavouriteGradient applied =
            settings::GradientOfFavourite(*favourite, m_options.gradient());
        if (!applied.gradient || applied.gradient->options.stops != stops)
            return false;
        settings::GradientSettings now = m_options.gradient();
        now.options.stops = stops;
        return *applied.gradient == now;
    }
    return false;
}

int GradientOptionsDialog::favouriteEntry(const QString& name) const {
    for (int entry = 0; entry < m_presetCombo->count(); ++entry)
        if (m_presetCombo->itemData(entry, kEntryKindRole).toString() == kFavouriteKind &&
            m_presetCombo->itemText(entry) == name)
            return entry;
    return -1;
}

QString GradientOptionsDialog::currentFavourite() const {
    const int entry = m_presetCombo->currentIndex();
    if (m_presetCombo->itemData(entry, kEntryKindRole).toString() != kFavouriteKind)
        return {};
    return m_presetCombo->itemText(entry);
}

void GradientOptionsDialog::applyEntry(int entry) {
    const QString kind = m_presetCombo->itemData(entry, kEntryKindRole).toString();
    // The options and the main window's fields change one after the other: the entry is
    // measured against the gradient once all of it is in.
    m_applyingEntry = true;
    if (kind == kPresetKind)
        applyPreset(entry);
    else if (kind == kFavouriteKind)
        applyFavourite(m_presetCombo->itemText(entry));
    m_applyingEntry = false;
    refresh();
}

void GradientOptionsDialog::applyFavourite(const QString& name) {
    const settings::Favourite* favourite = m_favourites->find(name);
    if (favourite == nullptr)
        return;
    const settings::FavouriteGradient applied =
        settings::GradientOfFavourite(*favourite, m_options.gradient());
    if (!applied.gradient) {
        m_app.favouriteDialogs().showMessage(
            this, tr("お気に入り"),
            tr("お気に入り「%1」は使えません（%2）。")
                .arg(name, QString::fromStdString(applied.problem)),
            true);
        return;
    }
    takeSnapshot();
    const std::vector<core::ColorStop>& stops = applied.gradient->options.stops;
    m_options.set(*applied.gradient);
    // The ends go into the main window's fields, which raise their own change notices.
    m_main.colorField(0)->setText(Code(stops.front().color));
    m_main.colorField(1)->setText(Code(stops.back().color));
    showSettings();
    if (!applied.ignored.empty()) {
        QStringList ignored;
        for (const std::string& option : applied.ignored)
            ignored << QString::fromStdString(option);
        m_app.favouriteDialogs().showMessage(
            this, tr("お気に入り"),
            tr("お気に入り「%1」の次のオプションは、このウィンドウにはないため使いませんでした: %2")
                .arg(name, ignored.join(QStringLiteral(", "))),
            false);
    }
}

void GradientOptionsDialog::addFavourite() {
    if (const std::optional<QString> name = m_favourites->add(m_options.gradient()))
        m_presetCombo->setCurrentIndex(favouriteEntry(*name));
}

void GradientOptionsDialog::resetToClassic() {
    m_options.edit([](settings::GradientSettings& g) {
        settings::GradientSettings classic;
        // The ends stay the main window's colours.
        classic.options.stops = {g.options.stops.front(), g.options.stops.back()};
        g = classic;
    });
    showSettings();
}

} // namespace kirumeo::ui

// Compiled here rather than in the library-wide moc file, so a program that uses only this
// dialog links only this dialog.
#include "moc_gradientoptionsdialog.cpp"
