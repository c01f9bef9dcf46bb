#include "ui/preferencesdialog.h"

#include "platform/checkbox.h"
#include "platform/readablecolor.h"
#include "platform/tabstrip.h"
#include "platform/twips.h"
#include "platform/windowfont.h"
#include "platform/windowplacement.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

// The four texts of the version page that name people and addresses come from the build
// configuration: the CMake cache variables of the same names.
#if !defined(KIRUMEO_AUTHOR_EMAIL) || !defined(KIRUMEO_HOMEPAGE_URL) ||                            \
    !defined(KIRUMEO_AUTHOR_LINE) || !defined(KIRUMEO_ICON_CREDIT)
#error "the version page's texts are defined by src/ui/CMakeLists.txt"
#endif

using namespace Qt::Literals::StringLiterals;

namespace kirumeo::ui {
namespace {

using platform::twips::Rect;
using platform::twips::ToPixels;

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
// The hint under m_smoothSlidersCheck while the colour bar is off: darker when the dialog opens
// with it off, lighter after the user switched it off.
const QColor kGreyAtCreation(128, 128, 128);
const QColor kGreyAfterClick(192, 192, 192);

constexpr double kSmallFontPoints = 8.25;

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, platform::ReadableOn(color, palette));
    widget->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

// A label of one line, sized to its text, whose right edge lies at `right` twips.
QLabel* MakeRightAlignedLine(QWidget* parent, const QString& text, int top, int right) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->adjustSize();
    label->move(ToPixels(right) - label->width(), ToPixels(top));
    return label;
}

platform::CheckBox* MakeCheckBox(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* box = new platform::CheckBox(caption, parent);
    box->setGeometry(geometry);
    return box;
}

// The check-box state that shows a preference flag. 0, 1 and 2 are shown as they are. Any
// other value, which only a hand-edited settings file holds, is shown as what the tool does
// with it: checked for a flag that counts every nonzero value as on, unchecked for a flag that
// counts only 1 as on. OK then stores 1 or 0, which acts as the odd value did.
std::int16_t FlagState(std::int16_t value, bool anyNonZeroIsOn) {
    if (value >= 0 && value <= 2)
        return value;
    return anyNonZeroIsOn ? 1 : 0;
}

// Our own 32 x 32 pointing hand (resources/draw-cursor.py), its hot spot at the tip of the
// index finger.
QCursor LinkCursor() {
    return QCursor(QPixmap(QStringLiteral(":/kirumeo/link-cursor.png")), 13, 9);
}

} // namespace

QString PreferencesDialog::emailTarget() {
    return QStringLiteral("mailto:") + QString::fromUtf8(KIRUMEO_AUTHOR_EMAIL);
}

QString PreferencesDialog::homepageTarget() {
    return QString::fromUtf8(KIRUMEO_HOMEPAGE_URL);
}

PreferencesDialog::PreferencesDialog(QWidget* owner, settings::Settings& settings,
                                     const QString& versionText, platform::SystemDialogs& dialogs,
                                     QLineEdit& mainExtraField)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_dialogs(dialogs), m_mainExtraField(mainExtraField) {
    setWindowTitle(tr("設定"));
    // OK, Cancel and the close box end the showing; the dialog goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    const QFont windowFont = platform::window::InterfaceFont(9);
    setFont(windowFont);
    QFont smallFont = windowFont;
    smallFont.setPointSizeF(kSmallFontPoints);

    m_pageTabs = new platform::TabStrip(this);
    m_pageTabs->setGeometry(Rect(0, 120, 4695, 4335));
    m_pageTabs->addTab(tr("ソフトウェアの設定"));
    m_pageTabs->addTab(tr("バージョン情報"));
    m_pageTabs->addTab(tr("追加の設定"));
    // The pages lie over the strip's display area; made after the strip, they are drawn on
    // top of it. Without a border or a background of their own, the strip's frame shows.
    for (QFrame** page : {&m_preferencesPage, &m_versionPage, &m_extraPage}) {
        *page = new QFrame(this);
        (*page)->setFrameShape(QFrame::NoFrame);
        (*page)->setGeometry(Rect(120, 480, 4455, 3855));
    }

    QFrame* page1 = m_preferencesPage;
    m_showSlidersCheck =
        MakeCheckBox(page1, tr("色微調整バーを表示する(&C)"), Rect(120, 360, 4095, 255));
    m_smoothSlidersCheck =
        MakeCheckBox(page1, tr("なめらかに表示させる(&S)"), Rect(480, 720, 3375, 255));
    m_smoothHint = MakeLabel(page1, tr("表示がもたつくときはチェックを外してください。"),
                             Rect(600, 1020, 3255, 255));
    m_smoothHint->setFont(smallFont);
    m_hideClipboardMessageCheck =
        MakeCheckBox(page1, tr("結果報告のダイアログを表示しない(&R)"), Rect(120, 1320, 4215, 255));
    m_clearAfterOutputCheck =
        MakeCheckBox(page1, tr("結果出力後に元の文字を削除する(&L)"), Rect(120, 1680, 3855, 255));
    m_extraDefaultGroup = new QGroupBox(tr("「その他」にデフォルトで置く文字(&O)"), page1);
    m_extraDefaultGroup->setGeometry(Rect(120, 2160, 4215, 1215));
    m_extraDefaultHint =
        MakeLabel(m_extraDefaultGroup, tr("スタイルシートなどを書いたりすると便利です。"),
                  Rect(120, 360, 3495, 255));
    m_extraDefaultHint->setFont(smallFont);
    SetTextColor(m_extraDefaultHint, kBlue);
    m_extraDefaultEdit = new QLineEdit(m_extraDefaultGroup);
    m_extraDefaultEdit->setGeometry(Rect(120, 600, 3975, 270));
    // Below the extra-attribute default, where the page has room left.
    m_htmlClipboardCheck = MakeCheckBox(page1, tr("クリップボードに HTML 形式も入れる(&H)"),
                                        Rect(120, 3480, 4215, 255));
    m_htmlClipboardCheck->setToolTip(
        tr("出力をテキストと HTML の両方でクリップボードに入れます。メールや"
           "ワープロなどに貼り付けると色の付いた文字になり、テキスト欄には今までどおり"
           "タグが貼り付けられます"));

    // Page 3: what this program adds to the original's preferences.
    m_keepFieldsCheck =
        MakeCheckBox(m_extraPage, tr("色とサイズを次回も使う(&K)"), Rect(120, 360, 4215, 255));
    m_keepFieldsCheck->setToolTip(
        tr("終了したときの最初と最後の文字色、サイズ属性、フォントの種類を次の起動で"
           "元に戻します"));
    m_languageLabel = MakeLabel(m_extraPage, tr("表示言語(&G)："), Rect(120, 840, 1455, 255));
    m_languageCombo = new QComboBox(m_extraPage);
    m_languageCombo->setGeometry(Rect(1560, 800, 1815, 330));
    m_languageCombo->addItem(tr("自動"), static_cast<int>(settings::InterfaceLanguage::Automatic));
    m_languageCombo->addItem(tr("日本語"), static_cast<int>(settings::InterfaceLanguage::Japanese));
    m_languageCombo->addItem(QStringLiteral("English"),
                             static_cast<int>(settings::InterfaceLanguage::English));
    m_languageLabel->setBuddy(m_languageCombo);
    m_languageHint = MakeLabel(m_extraPage, tr("表示言語は次の起動から切り替わります。"),
                               Rect(240, 1260, 4095, 255));
    m_languageHint->setFont(smallFont);

    QFrame* page2 = m_versionPage;
    m_titlePanel = new QFrame(page2);
    m_titlePanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_titlePanel->setGeometry(Rect(240, 480, 3975, 975));
    m_titlePanel->setAutoFillBackground(true);
    QPalette white = m_titlePanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    // Its text is black on the white, whatever the palette's text colour is.
    white.setColor(QPalette::WindowText, Qt::black);
    m_titlePanel->setPalette(white);
    m_titlePicture = new QLabel(m_titlePanel);
    m_titlePicture->move(ToPixels(60), ToPixels(60));
    m_versionLabel = new QLabel(m_titlePanel);
    m_versionLabel->move(ToPixels(2880), ToPixels(600));
    m_descriptionLabel = MakeLabel(page2, QString(), Rect(360, 1800, 3660, 900));
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_emailLink = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_AUTHOR_EMAIL), 2760, 4215);
    m_homepageLink =
        MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_HOMEPAGE_URL), 3000, 4200);
    m_authorLabel = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_AUTHOR_LINE), 3240, 4215);
    m_creditLabel = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_ICON_CREDIT), 3480, 4215);
    setLinkLook(m_emailLink, false);
    setLinkLook(m_homepageLink, false);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setGeometry(Rect(2160, 4560, 1215, 325));
    m_cancelButton = new QPushButton(tr("キャンセル"), this);
    m_cancelButton->setGeometry(Rect(3480, 4560, 1215, 325));
    // No default button: Enter presses only a button that has the focus (keyPressEvent).
    m_okButton->setAutoDefault(false);
    m_cancelButton->setAutoDefault(false);

    setFixedSize(platform::twips::Size(4725, 4965));

    // Pointer movement over these areas moves the links' hover look (mouseMovedOver).
    for (QWidget* area :
         {static_cast<QWidget*>(m_preferencesPage), static_cast<QWidget*>(m_versionPage),
          static_cast<QWidget*>(m_descriptionLabel), static_cast<QWidget*>(m_authorLabel),
          static_cast<QWidget*>(m_emailLink), static_cast<QWidget*>(m_homepageLink)}) {
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }

    // Creation.
    // 1. Centred on the screen of the owner.
    platform::window::CentreOnScreen(*this, owner ? owner->screen() : nullptr);
    // 2. The page-1 values.
    m_showSlidersCheck->setValue(FlagState(m_settings.showColorSliders, true));
    m_smoothSlidersCheck->setValue(FlagState(m_settings.smoothColorSliders, false));
    m_hideClipboardMessageCheck->setValue(FlagState(m_settings.hideClipboardMessage, true));
    m_clearAfterOutputCheck->setValue(FlagState(m_settings.clearSourceAfterOutput, false));
    m_extraDefaultEdit->setText(QString::fromStdU16String(m_settings.extraAttributesDefault));
    m_htmlClipboardCheck->setValue(m_settings.clipboardHtml ? 1 : 0);
    m_keepFieldsCheck->setValue(m_settings.keepColorsAndSize ? 1 : 0);
    m_languageCombo->setCurrentIndex(
        m_languageCombo->findData(static_cast<int>(m_settings.interfaceLanguage)));
    // 3. The links show a pointing hand.
    m_emailLink->setCursor(LinkCursor());
    m_homepageLink->setCursor(LinkCursor());
    // 4. Page 1 shows.
    m_preferencesPage->show();
    m_versionPage->hide();
    m_extraPage->hide();
    // 5. The title picture.
    m_titlePicture->setPixmap(QPixmap(QStringLiteral(":/kirumeo/title.png")));
    m_titlePicture->adjustSize();
    // 6. The description and the version. The name of the guide is a link that opens it; the
    // link takes the palette's link colour.
    m_descriptionLabel->setTextFormat(Qt::RichText);
    m_descriptionLabel->setText(
        tr("このソフトウェアは、HTML上で文字をグラデーションさせる文字コ"
           "ードを出力するソフトです。<br>\n"
           "使い方などは同梱の「<a href=\"readme\">readme.txt</a>」を参照してください。"));
    connect(m_descriptionLabel, &QLabel::linkActivated, this, &PreferencesDialog::openReadme);
    m_versionLabel->setText(QStringLiteral("Ver ") + versionText);
    m_versionLabel->adjustSize();
    // 7. The smoothness setting only counts while the colour bar is on.
    const bool barOn = m_showSlidersCheck->value() == 1;
    m_smoothSlidersCheck->setEnabled(barOn);
    SetTextColor(m_smoothHint, barOn ? kBlue : kGreyAtCreation);

    connect(m_showSlidersCheck, &QCheckBox::clicked, this, &PreferencesDialog::updateSmoothEnabled);
    connect(m_pageTabs, &platform::TabStrip::tabSelected, this, &PreferencesDialog::showPage);
    connect(m_okButton, &QPushButton::clicked, this, &PreferencesDialog::applyAndClose);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const std::pair<QObject*, const char*> named[] = {
        {m_pageTabs, "pageTabs"},
        {m_preferencesPage, "preferencesPage"},
        {m_versionPage, "versionPage"},
        {m_okButton, "okButton"},
        {m_cancelButton, "cancelButton"},
        {m_showSlidersCheck, "showSlidersCheck"},
        {m_smoothSlidersCheck, "smoothSlidersCheck"},
        {m_smoothHint, "smoothHint"},
        {m_hideClipboardMessageCheck, "hideClipboardMessageCheck"},
        {m_clearAfterOutputCheck, "clearAfterOutputCheck"},
        {m_htmlClipboardCheck, "htmlClipboardCheck"},
        {m_extraPage, "extraPage"},
        {m_keepFieldsCheck, "keepFieldsCheck"},
        {m_languageLabel, "languageLabel"},
        {m_languageCombo, "languageCombo"},
        {m_languageHint, "languageHint"},
        {m_extraDefaultGroup, "extraDefaultGroup"},
        {m_extraDefaultHint, "extraDefaultHint"},
        {m_extraDefaultEdit, "extraDefaultEdit"},
        {m_titlePanel, "titlePanel"},
        {m_titlePicture, "titlePicture"},
        {m_versionLabel, "versionLabel"},
        {m_descriptionLabel, "descriptionLabel"},
        {m_emailLink, "emailLink"},
        {m_homepageLink, "homepageLink"},
        {m_authorLabel, "authorLabel"},
        {m_creditLabel, "creditLabel"},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QString::fromLatin1(name));
}

QStringList PreferencesDialog::readmeCandidates(const QString& executableDir) {
    // Beside the program (a build, a portable copy), then the installed documentation folder.
    return {executableDir + u"/readme.txt"_s,
            executableDir + u"/../share/doc/kirumeo/readme.txt"_s};
}

void PreferencesDialog::openReadme() {
    for (const QString& path : readmeCandidates(QCoreApplication::applicationDirPath())) {
        if (QFileInfo(path).isFile()) {
            if (!m_dialogs.openUrl(
                    QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()).toString()))
                m_dialogs.showMessage(this, tr("「readme.txt」を開けませんでした。"), tr("設定"),
                                      platform::MessageIcon::Information);
            return;
        }
    }
    m_dialogs.showMessage(this, tr("「readme.txt」が見つかりません。"), tr("設定"),
                          platform::MessageIcon::Information);
}

void PreferencesDialog::showVersionPage() {
    m_pageTabs->setSelectedIndex(2);
}

void PreferencesDialog::updateSmoothEnabled() {
    const bool barOn = m_showSlidersCheck->value() == 1;
    m_smoothSlidersCheck->setEnabled(barOn);
    SetTextColor(m_smoothHint, barOn ? kBlue : kGreyAfterClick);
}

void PreferencesDialog::showPage(int index) {
    if (index < 1 || index > 3)
        return;
    m_preferencesPage->setVisible(index == 1);
    m_versionPage->setVisible(index == 2);
    m_extraPage->setVisible(index == 3);
}

void PreferencesDialog::applyAndClose() {
    m_settings.showColorSliders = m_showSlidersCheck->value();
    m_settings.smoothColorSliders = m_smoothSlidersCheck->value();
    m_settings.hideClipboardMessage = m_hideClipboardMessageCheck->value();
    m_settings.clearSourceAfterOutput = m_clearAfterOutputCheck->value();
    m_settings.extraAttributesDefault = m_extraDefaultEdit->text().toStdU16String();
    m_settings.clipboardHtml = m_htmlClipboardCheck->value() == 1;
    m_settings.keepColorsAndSize = m_keepFieldsCheck->value() == 1;
    m_settings.interfaceLanguage =
        static_cast<settings::InterfaceLanguage>(m_languageCombo->currentData().toInt());
    m_mainExtraField.setText(QString::fromStdU16String(m_settings.extraAttributesDefault));
    accept();
}

void PreferencesDialog::setLinkLook(QLabel* link, bool hovered) {
    SetTextColor(link, hovered ? kRed : kBlue);
    QFont linkFont = link->font();
    linkFont.setUnderline(hovered);
    link->setFont(linkFont);
}

void PreferencesDialog::mouseMovedOver(const QWidget* widget) {
    if (widget == m_emailLink) {
        setLinkLook(m_emailLink, true);
    } else if (widget == m_homepageLink) {
        setLinkLook(m_homepageLink, true);
    } else if (widget == m_preferencesPage || widget == m_versionPage ||
               widget == m_descriptionLabel || widget == m_authorLabel) {
        setLinkLook(m_emailLink, false);
        setLinkLook(m_homepageLink, false);
    }
    // Over any other control the links keep their look.
}

bool PreferencesDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseMove) {
        // A move over a child without mouse tracking reaches the page it lies on: look for the
        // control under the pointer.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        QWidget* under = widget->childAt(at);
        mouseMovedOver(under ? under : widget);
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == m_emailLink || watched == m_homepageLink)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            widget->rect().contains(mouse->position().toPoint()))
            m_dialogs.openUrl(watched == m_emailLink ? emailTarget() : homepageTarget());
    }
    return QDialog::eventFilter(watched, event);
}

void PreferencesDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape is キャンセル: it stores nothing.
        event->accept();
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kirumeo::ui

// Compiled here rather than in the library-wide moc file, so a program that uses only this
// window links only this window.
#include "moc_preferencesdialog.cpp"
