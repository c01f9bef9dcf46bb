// The options window's controls, built piece by piece as the window shows them: the colours,
// the preset, favourite and choice rows, the switches, the § row, the template box, the
// styles, the length limit; then their connections and the names screen readers say.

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
#include "ui/gradientoptionsdialog.h"
#include "ui/gradientoptionsmodel.h"
#include "ui/gradientoptionsparts.h"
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

// Draws an entry of the open preset list as usual, with its tag (組み込み, お気に入り) in grey at
// the right, so the built-in presets are told from the user's favourites.
class TaggedEntryDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class paints the whole entry first, and the tag goes on top of it. An entry without
    // data under kEntryTagRole gives an empty string and is left exactly as the base class drew
    // it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString tag = index.data(kEntryTagRole).toString();
        if (tag.isEmpty())
            return;
        // The view passes one painter on from entry to entry, so the pen set for the tag has to be
        // undone by the restore below. Returning early for an empty tag comes before this line,
        // which keeps save and restore paired.
        painter->save();
        // Between the text and its ground, dimmer than the name and still readable (about
        // 7 : 1 for black on white).
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QColor text =
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor ground = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        // Each channel is a weighted mean of 65 parts text and 35 parts ground. The weights add up
        // to 100, so the result stays within 0 to 255. Black on white gives (0 * 65 + 255 * 35) /
        // 100 = 89 in each channel, a dark grey; white on a black highlight gives 165.
        painter->setPen(QColor((text.red() * 65 + ground.red() * 35) / 100,
                               (text.green() * 65 + ground.green() * 35) / 100,
                               (text.blue() * 65 + ground.blue() * 35) / 100));
        // The rectangle loses 6 pixels on its right side, so the tag does not touch the edge of
        // the list. That margin is part of the 18 pixels which sizeHint adds, so change the two
        // together.
        painter->drawText(option.rect.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter,
                          tag);
        painter->restore();
    }

    // Widens a tagged entry so that its name and tag fit side by side. The extra is the tag's own
    // width plus 18 pixels: 6 for the right margin used by paint and 12 as the gap after the name.
    // A tag 40 pixels wide therefore adds 58. Without this the tag could be painted over a long
    // name.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString tag = index.data(kEntryTagRole).toString();
        if (!tag.isEmpty())
            size.rwidth() += option.fontMetrics.horizontalAdvance(tag) + 18;
        return size;
    }
};

// Turns the current entry's item data back into the enum it was made from. It works only for boxes
// whose entries store the enum's integer value, as addChoiceRows does. With no current entry the
// data is invalid, toInt gives 0, and the result is whatever enumerator has the value 0.
template <typename Enum> Enum Selected(const QComboBox* combo) {
    return static_cast<Enum>(combo->currentData().toInt());
}

} // namespace

// Copies the dialog's palette and replaces only WindowText, the role a QLabel draws its text in.
// The red is worked out against the palette as it is at the time of the call, so a label holds the
// colour that suited the palette then.
QPalette GradientOptionsDialog::warningPalette() const {
    QPalette red = palette();
    red.setColor(QPalette::WindowText, platform::ReadableOn(QColor(192, 0, 0), red));
    return red;
}

// The label is created here instead of passing the caption to addRow, and a label handed over as a
// widget gets no buddy from the form layout. Without setBuddy the Alt key marked by & in the
// caption would not move the focus to the box.
void GradientOptionsDialog::addChoiceRow(QFormLayout& form, const QString& caption,
                                         QComboBox* combo) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(combo);
    form.addRow(label, combo);
}

QGroupBox* GradientOptionsDialog::makeColoursGroup() {
    auto* colorsGroup = new QGroupBox(tr("色（最初から最後まで）"), this);
    auto* colorsLayout = new QVBoxLayout(colorsGroup);
    // Builds the row for one end colour and hands the new swatch and code label back through the
    // two pointer references, so the same lambda fills the first and the last pair of members. The
    // row's widgets are owned by the row, and the row by the group box.
    const auto endRow = [colorsGroup](const QString& caption, platform::ColorSwatch*& swatch,
                                      QLabel*& code) {
        auto* row = new QWidget(colorsGroup);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        swatch = new platform::ColorSwatch(row);
        swatch->setFixedSize(33, 17);
        // The swatch only displays a colour that is changed in the main window, so it is kept out
        // of the Tab order.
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
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it. Its layout is installed before that call, as QScrollArea requires for the contents to be
    // shown. No rows are added here; the left margin of 16 sets the middle colours in from the two
    // ends.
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
        // In a dialog, Enter pressed in a field can click an auto-default button. Turning this off
        // keeps Enter from adding a colour, reversing the gradient or replacing it by accident.
        button->setAutoDefault(false);
        stopButtons->addWidget(button);
    }
    stopButtons->addStretch();
    colorsLayout->addLayout(stopButtons);
    // On a line of its own, so a long seed does not widen the window.
    m_seedLabel = new QLabel(colorsGroup);
    // Selectable text lets the user copy the seed, which is what brings a random gradient back.
    // The label starts hidden and takes no room until it is shown.
    m_seedLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_seedLabel->hide();
    colorsLayout->addWidget(m_seedLabel);
    m_stopProblemLabel = new QLabel(
        tr("位置が前の色より手前の色があります。前の色の位置にそろえて出力します。"), colorsGroup);
    m_stopProblemLabel->setWordWrap(true);
    m_stopProblemLabel->setPalette(warningPalette());
    // The text and palette are complete at this point, so reporting the problem later only takes a
    // change of visibility.
    m_stopProblemLabel->hide();
    colorsLayout->addWidget(m_stopProblemLabel);
    return colorsGroup;
}

// Sets up the box but adds no entries; rebuildPresetList, connected in connectControls, runs
// whenever the favourites report a change. The placeholder is visible only while the current index
// is -1, which is also the state chosen after a favourite is removed.
void GradientOptionsDialog::addPresetRow(QFormLayout& form) {
    m_presetCombo = new QComboBox(this);
    m_presetCombo->setPlaceholderText(tr("（選んで適用）"));
    m_presetCombo->setIconSize(kPresetSwatch);
    // A view does not take ownership of its delegate, so the box is given as the parent and
    // deletes it.
    m_presetCombo->setItemDelegate(new TaggedEntryDelegate(m_presetCombo));
    m_presetCombo->setToolTip(WrappedToolTip(
        tr("一覧でクリックするか Enter を押すと、そのプリセットの色（最初・中間・最後）と"
           "色空間を入れます。お気に入りは保存したときの設定をすべて入れます。"
           "Ctrl+Z で元に戻せます")));
    m_presetCombo->setAccessibleName(tr("プリセットとお気に入り"));
    // Sends the box's events through the dialog's eventFilter before the box itself handles them.
    m_presetCombo->installEventFilter(this);
    addChoiceRow(form, tr("プリセット(&P):"), m_presetCombo);
}

// Creates m_favourites along with the buttons that act on it. connectControls uses that object as
// a sender and a receiver, so this has to run before it.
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
    // setMenu does not transfer ownership, so the button is made the menu's parent. The enabled
    // state of the four actions is not set here; it is worked out each time the menu is about to
    // open.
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
    // By default a label guesses whether its text is rich text. Plain text makes sure that a
    // message containing < or & is shown character for character.
    m_favouritesProblemLabel->setTextFormat(Qt::PlainText);
    m_favouritesProblemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_favouritesProblemLabel->setPalette(warningPalette());
    m_favouritesProblemLabel->setAccessibleName(tr("お気に入りのファイルの問題"));
    m_favouritesProblemLabel->hide();
    form.addRow(m_favouritesProblemLabel);
}

// Fills three boxes with pairs of an enum value and a caption. The value is stored as item data
// and read back by Selected in connectControls, so the order of the entries can change without
// altering what a choice means. A box is made by addCombo and then placed by addChoiceRow.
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
    // Only the formats listed in kWindowFormats are offered, in that order. A format that is to
    // appear in this box needs an entry there as well as its row in the core table.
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

// An empty field has a meaning of its own: connectControls stores it as no replacement at all, not
// as an empty replacement string.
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

// Returns the box without placing it in a layout, which is left to the caller.
QWidget* GradientOptionsDialog::makeTemplateBox() {
    m_templateBox = new QGroupBox(tr("テンプレート"), this);
    auto* templateForm = new QFormLayout(m_templateBox);
    m_templateEdit = new QLineEdit(m_templateBox);
    m_templateEdit->setToolTip(WrappedToolTip(
        tr("1 文字（またはまとめた文字）ごとに書く形です。{c} が文字、{HEX} {hex} が色、"
           "{r} {g} {b} が 10 進の各色、{R1}〜{R6} が色の 16 進の各桁、{styles} が文字スタイル"
           "のコード、{{ }} が波かっこです")));
    // By the rules in the tooltip above, {{ and }} stand for single braces, so this example writes
    // {#FF0000}A for the letter A in pure red. It is template syntax and the same in every
    // language, hence no tr.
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

// The position k ties several lists together: the captions and tips here, core::kTextStyles, the
// order of m_styleChecks, the bit chosen in connectControls and the object names in nameControls.
// Reordering one of them alone would make a box switch a different style from the one it names.
void GradientOptionsDialog::addStyleChecks(QVBoxLayout& layout) {
    auto* stylesRow = new QHBoxLayout;
    const QString styleCaptions[] = {tr("太字(&B)"), tr("斜体(&I)"), tr("下線(&N)"),
                                     tr("取り消し線(&K)"), tr("難読化(&Y)")};
    const QString styleTips[] = {
        tr("文字を太くします"), tr("文字を斜めにします"), tr("文字に下線を引きます"),
        tr("文字に取り消し線を引きます"),
        tr("文字を読めないように揺らします（ゲームのチャット向けの形式だけ）")};
    // The loop runs over kTextStyles, not over the captions, so a style added there needs a
    // caption and a tip in the two arrays above before this loop reaches it.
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
    // Copied while the label is new, so it holds the label's ordinary colours whatever palette the
    // label is given later.
    m_lengthPalette = m_lengthLabel->palette();
    m_limitCombo = new QComboBox(this);
    // The places people paste into and the length each takes, in UTF-16 code units.
    const std::pair<QString, int> limits[] = {{tr("なし"), 0},
                                              {tr("Minecraft チャット (256)"), 256},
                                              {tr("X (280)"), 280},
                                              {tr("Discord (2000)"), 2000},
                                              {tr("Misskey (3000)"), 3000}};
    // The item data is the limit itself, with 0 for none. A new destination needs only a line in
    // the table above, because no other code here depends on its position.
    for (const auto& [caption, limit] : limits)
        m_limitCombo->addItem(caption, limit);
    // This entry carries a marker instead of a length. connectControls compares the current data
    // with kCustomLimit to decide whether the number field is shown, so the marker must differ
    // from every real limit in the table.
    m_limitCombo->addItem(tr("カスタム"), kCustomLimit);
    m_limitCombo->setToolTip(WrappedToolTip(
        tr("出力を貼り付ける場所の文字数の上限です。カスタムでは右の欄に数を入れます")));
    m_limitCombo->setAccessibleName(tr("上限"));
    m_customLimitSpin = new QSpinBox(this);
    // Far more than the markup of the longest text the window holds.
    m_customLimitSpin->setRange(1, 9'999'999);
    // Has to follow setRange. A new spin box ends at 99, so setting 500 first would leave 99 in
    // the field.
    m_customLimitSpin->setValue(500);
    m_customLimitSpin->setGroupSeparatorShown(true);
    m_customLimitSpin->setAccessibleName(tr("上限の文字数"));
    m_customLimitSpin->setToolTip(WrappedToolTip(tr("上限の文字数です（1 以上）")));
    // Matches the starting state of the limit box, whose first entry, no limit, becomes current as
    // soon as it is added. Choosing the custom entry makes the field visible.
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
    // The label and the box share a plain horizontal layout, which does not link them, so the Alt
    // key in the caption needs the buddy set by hand.
    limitLabel->setBuddy(m_limitCombo);
    limitRow->addWidget(limitLabel);
    limitRow->addWidget(m_limitCombo);
    limitRow->addWidget(m_customLimitSpin);
    limitRow->addStretch();
    layout.addLayout(limitRow);
    layout.addWidget(m_fitCheck);
}

// Run this after the functions that create the controls, since it uses their pointers unchecked.
// User changes go into the settings through m_options.edit. The signals for index, value, toggled
// and textChanged also fire when code sets a control, so loading values into the controls later
// runs these handlers unless the signals are blocked.
void GradientOptionsDialog::connectControls() {
    connect(m_limitCombo, &QComboBox::currentIndexChanged, this, [this] {
        const bool custom = m_limitCombo->currentData().toInt() == kCustomLimit;
        m_customLimitSpin->setVisible(custom);
        m_options.edit([this](settings::GradientSettings& g) { g.lengthLimit = chosenLimit(); });
        // Called directly because the choice can change while the number does not, for example
        // from the 280 entry to a custom field that also holds 280. The display then still follows
        // the choice, without depending on the settings having changed.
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
    // Each click draws a new seed and passes it on, so the gradient comes from a known seed that
    // can be noted and used again.
    connect(m_randomButton, &QPushButton::clicked, this,
            [this] { applyRandomGradient(core::NewRandomSeed()); });
    // A choice in the open list, by a click or by Enter; keys on the closed box only move.
    connect(m_presetCombo, &QComboBox::activated, this, &GradientOptionsDialog::applyEntry);
    connect(m_addFavouriteButton, &QPushButton::clicked, this,
            &GradientOptionsDialog::addFavourite);
    // The actions are brought up to date just before the menu appears, so nothing has to track
    // them in between. Renaming and removing need a favourite as the current entry, importing
    // needs the favourites to be available, and exporting needs at least one of them.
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
        // An empty result leaves the selection alone. After a rename the entry is looked up by its
        // new name, since an index from before may no longer fit once the list is rebuilt.
        // setCurrentIndex does not emit activated, so selecting the entry does not apply the
        // favourite.
        if (const std::optional<QString> renamed = m_favourites->rename(name))
            m_presetCombo->setCurrentIndex(favouriteEntry(*renamed));
    });
    connect(m_removeFavouriteAction, &QAction::triggered, this, [this] {
        const QString name = currentFavourite();
        // The selection is cleared only if the removal went through; index -1 brings the
        // placeholder text back.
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
        // Comes after the edit so that the settings already hold the new format when the controls
        // that depend on it are updated.
        showFormatControls();
    });
    connect(m_unitCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_options.edit([this](auto& g) { g.options.unit = Selected<TextUnit>(m_unitCombo); });
    });
    // Ties a check box to one bool of GradientOptions, named by a member pointer. The slot
    // outlives this call and so copies the pointer, while the inner lambda takes its values by
    // reference, which requires edit to run it before returning.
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
                // Starts from the styles already set and changes one bit, so the other boxes keep
                // their effect. With a bit of 2, switching on turns 5 into 7 and switching off
                // turns 7 back into 5. The operators work on int, and the cast brings the result
                // back to eight bits.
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
    // Not bound through bindText because the target is an optional string. Emptying the field
    // stores nullopt, which keeps "no replacement" apart from a replacement that is an empty text.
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
    // The handlers above that only call edit rely on this connection to update the window. The
    // next one does the same for inputs that change in the main window while this window is open.
    connect(&m_options, &GradientOptionsModel::changed, this, &GradientOptionsDialog::refresh);
    connect(&m_main, &MainWindow::gradientInputsChanged, this, &GradientOptionsDialog::refresh);
}

// Gives the controls the names by which findChild and style sheets can reach them, so changing a
// string here breaks any lookup that uses it. It must run after all the controls exist: the
// pointers are used unchecked, and m_styleChecks is read at positions 0 to 4. The table holds
// QObject pointers because menu actions are listed beside widgets.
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

// Nothing is deleted by hand, as the controls built here have the dialog or one of its child
// widgets as their parent and go with it.
GradientOptionsDialog::~GradientOptionsDialog() = default;

// Makes a box whose entries keep their integer value as item data, the place Selected reads from.
// The first entry becomes current while filling, but no slot is connected yet, so this does not
// touch the settings. The caller still has to put the box into a layout.
QComboBox* GradientOptionsDialog::addCombo(const QString& accessibleName, const QString& tooltip,
                                           const std::vector<std::pair<int, QString>>& entries) {
    auto* combo = new QComboBox(this);
    for (const auto& [value, caption] : entries)
        combo->addItem(caption, value);
    combo->setToolTip(WrappedToolTip(tooltip));
    combo->setAccessibleName(accessibleName);
    return combo;
}

} // namespace kirumeo::ui
