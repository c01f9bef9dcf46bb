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
// The hint under smoothSlidersCheck while the colour bar is off: darker when the dialog opens with
// it off, lighter after the user switched it off.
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

    pageTabs = new platform::TabStrip(this);
    pageTabs->setGeometry(Rect(0, 120, 4695, 4335));
    pageTabs->addTab(tr("ソフトウェアの設定"));
    pageTabs->addTab(tr("バージョン情報"));
    pageTabs->addTab(tr("追加の設定"));
    // The pages lie over the strip's display area; made after the strip, they are drawn on
    // top of it. Without a border or a background of their own, the strip's frame shows.
    for (QFrame** page : {&preferencesPage, &versionPage, &extraPage}) {
        *page = new QFrame(this);
        (*page)->setFrameShape(QFrame::NoFrame);
        (*page)->setGeometry(Rect(120, 480, 4455, 3855));
    }

    QFrame* page1 = preferencesPage;
    showSlidersCheck =
        MakeCheckBox(page1, tr("色微調整バーを表示する(&C)"), Rect(120, 360, 4095, 255));
    smoothSlidersCheck =
        MakeCheckBox(page1, tr("なめらかに表示させる(&S)"), Rect(480, 720, 3375, 255));
    smoothHint = MakeLabel(page1, tr("表示がもたつくときはチェックを外してください。"),
                           Rect(600, 1020, 3255, 255));
    smoothHint->setFont(smallFont);
    hideClipboardMessageCheck =
        MakeCheckBox(page1, tr("結果報告のダイアログを表示しない(&R)"), Rect(120, 1320, 4215, 255));
    clearAfterOutputCheck =
        MakeCheckBox(page1, tr("結果出力後に元の文字を削除する(&L)"), Rect(120, 1680, 3855, 255));
    extraDefaultGroup = new QGroupBox(tr("「その他」にデフォルトで置く文字(&O)"), page1);
    extraDefaultGroup->setGeometry(Rect(120, 2160, 4215, 1215));
    extraDefaultHint =
        MakeLabel(extraDefaultGroup, tr("スタイルシートなどを書いたりすると便利です。"),
                  Rect(120, 360, 3495, 255));
    extraDefaultHint->setFont(smallFont);
    SetTextColor(extraDefaultHint, kBlue);
    extraDefaultEdit = new QLineEdit(extraDefaultGroup);
    extraDefaultEdit->setGeometry(Rect(120, 600, 3975, 270));
    // Below the extra-attribute default, where the page has room left.
    htmlClipboardCheck = MakeCheckBox(page1, tr("クリップボードに HTML 形式も入れる(&H)"),
                                      Rect(120, 3480, 4215, 255));
    htmlClipboardCheck->setToolTip(
        tr("出力をテキストと HTML の両方でクリップボードに入れます。メールや"
           "ワープロなどに貼り付けると色の付いた文字になり、テキスト欄には今までどおり"
           "タグが貼り付けられます"));

    // Page 3: what this program adds to the original's preferences.
    keepFieldsCheck =
        MakeCheckBox(extraPage, tr("色とサイズを次回も使う(&K)"), Rect(120, 360, 4215, 255));
    keepFieldsCheck->setToolTip(
        tr("終了したときの最初と最後の文字色、サイズ属性、フォントの種類を次の起動で"
           "元に戻します"));
    languageLabel = MakeLabel(extraPage, tr("表示言語(&G)："), Rect(120, 840, 1455, 255));
    languageCombo = new QComboBox(extraPage);
    languageCombo->setGeometry(Rect(1560, 800, 1815, 330));
    languageCombo->addItem(tr("自動"), int(settings::InterfaceLanguage::Automatic));
    languageCombo->addItem(tr("日本語"), int(settings::InterfaceLanguage::Japanese));
    languageCombo->addItem(QStringLiteral("English"), int(settings::InterfaceLanguage::English));
    languageLabel->setBuddy(languageCombo);
    languageHint = MakeLabel(extraPage, tr("表示言語は次の起動から切り替わります。"),
                             Rect(240, 1260, 4095, 255));
    languageHint->setFont(smallFont);

    QFrame* page2 = versionPage;
    titlePanel = new QFrame(page2);
    titlePanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    titlePanel->setGeometry(Rect(240, 480, 3975, 975));
    titlePanel->setAutoFillBackground(true);
    QPalette white = titlePanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    // Its text is black on the white, whatever the palette's text colour is.
    white.setColor(QPalette::WindowText, Qt::black);
    titlePanel->setPalette(white);
    titlePicture = new QLabel(titlePanel);
    titlePicture->move(ToPixels(60), ToPixels(60));
    versionLabel = new QLabel(titlePanel);
    versionLabel->move(ToPixels(2880), ToPixels(600));
    descriptionLabel = MakeLabel(page2, QString(), Rect(360, 1800, 3660, 900));
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    emailLink = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_AUTHOR_EMAIL), 2760, 4215);
    homepageLink = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_HOMEPAGE_URL), 3000, 4200);
    authorLabel = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_AUTHOR_LINE), 3240, 4215);
    creditLabel = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_ICON_CREDIT), 3480, 4215);
    setLinkLook(emailLink, false);
    setLinkLook(homepageLink, false);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(Rect(2160, 4560, 1215, 325));
    cancelButton = new QPushButton(tr("キャンセル"), this);
    cancelButton->setGeometry(Rect(3480, 4560, 1215, 325));
    // No default button: Enter presses only a button that has the focus (keyPressEvent).
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    setFixedSize(platform::twips::Size(4725, 4965));

    // Pointer movement over these areas moves the links' hover look (mouseMovedOver).
    for (QWidget* area :
         {static_cast<QWidget*>(preferencesPage), static_cast<QWidget*>(versionPage),
          static_cast<QWidget*>(descriptionLabel), static_cast<QWidget*>(authorLabel),
          static_cast<QWidget*>(emailLink), static_cast<QWidget*>(homepageLink)}) {
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }

    // Creation.
    // 1. Centred on the screen of the owner.
    platform::window::CentreOnScreen(*this, owner ? owner->screen() : nullptr);
    // 2. The page-1 values.
    showSlidersCheck->setValue(FlagState(m_settings.showColorSliders, true));
    smoothSlidersCheck->setValue(FlagState(m_settings.smoothColorSliders, false));
    hideClipboardMessageCheck->setValue(FlagState(m_settings.hideClipboardMessage, true));
    clearAfterOutputCheck->setValue(FlagState(m_settings.clearSourceAfterOutput, false));
    extraDefaultEdit->setText(QString::fromStdU16String(m_settings.extraAttributesDefault));
    htmlClipboardCheck->setValue(m_settings.clipboardHtml ? 1 : 0);
    keepFieldsCheck->setValue(m_settings.keepColorsAndSize ? 1 : 0);
    languageCombo->setCurrentIndex(languageCombo->findData(int(m_settings.interfaceLanguage)));
    // 3. The links show a pointing hand.
    emailLink->setCursor(LinkCursor());
    homepageLink->setCursor(LinkCursor());
    // 4. Page 1 shows.
    preferencesPage->show();
    versionPage->hide();
    extraPage->hide();
    // 5. The title picture.
    titlePicture->setPixmap(QPixmap(QStringLiteral(":/kirumeo/title.png")));
    titlePicture->adjustSize();
    // 6. The description and the version. The name of the guide is a link that opens it; the
    // link takes the palette's link colour.
    descriptionLabel->setTextFormat(Qt::RichText);
    descriptionLabel->setText(
        tr("このソフトウェアは、HTML上で文字をグラデーションさせる文字コ"
           "ードを出力するソフトです。<br>\n"
           "使い方などは同梱の「<a href=\"readme\">readme.txt</a>」を参照してください。"));
    connect(descriptionLabel, &QLabel::linkActivated, this, &PreferencesDialog::openReadme);
    versionLabel->setText(QStringLiteral("Ver ") + versionText);
    versionLabel->adjustSize();
    // 7. The smoothness setting only counts while the colour bar is on.
    const bool barOn = showSlidersCheck->value() == 1;
    smoothSlidersCheck->setEnabled(barOn);
    SetTextColor(smoothHint, barOn ? kBlue : kGreyAtCreation);

    connect(showSlidersCheck, &QCheckBox::clicked, this, &PreferencesDialog::updateSmoothEnabled);
    connect(pageTabs, &platform::TabStrip::tabSelected, this, &PreferencesDialog::showPage);
    connect(okButton, &QPushButton::clicked, this, &PreferencesDialog::applyAndClose);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const std::pair<QObject*, const char*> named[] = {
        {pageTabs, "pageTabs"},
        {preferencesPage, "preferencesPage"},
        {versionPage, "versionPage"},
        {okButton, "okButton"},
        {cancelButton, "cancelButton"},
        {showSlidersCheck, "showSlidersCheck"},
        {smoothSlidersCheck, "smoothSlidersCheck"},
        {smoothHint, "smoothHint"},
        {hideClipboardMessageCheck, "hideClipboardMessageCheck"},
        {clearAfterOutputCheck, "clearAfterOutputCheck"},
        {htmlClipboardCheck, "htmlClipboardCheck"},
        {extraPage, "extraPage"},
        {keepFieldsCheck, "keepFieldsCheck"},
        {languageLabel, "languageLabel"},
        {languageCombo, "languageCombo"},
        {languageHint, "languageHint"},
        {extraDefaultGroup, "extraDefaultGroup"},
        {extraDefaultHint, "extraDefaultHint"},
        {extraDefaultEdit, "extraDefaultEdit"},
        {titlePanel, "titlePanel"},
        {titlePicture, "titlePicture"},
        {versionLabel, "versionLabel"},
        {descriptionLabel, "descriptionLabel"},
        {emailLink, "emailLink"},
        {homepageLink, "homepageLink"},
        {authorLabel, "authorLabel"},
        {creditLabel, "creditLabel"},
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
    pageTabs->setSelectedIndex(2);
}

void PreferencesDialog::updateSmoothEnabled() {
    const bool barOn = showSlidersCheck->value() == 1;
    smoothSlidersCheck->setEnabled(barOn);
    SetTextColor(smoothHint, barOn ? kBlue : kGreyAfterClick);
}

void PreferencesDialog::showPage(int index) {
    if (index < 1 || index > 3)
        return;
    preferencesPage->setVisible(index == 1);
    versionPage->setVisible(index == 2);
    extraPage->setVisible(index == 3);
}

void PreferencesDialog::applyAndClose() {
    m_settings.showColorSliders = showSlidersCheck->value();
    m_settings.smoothColorSliders = smoothSlidersCheck->value();
    m_settings.hideClipboardMessage = hideClipboardMessageCheck->value();
    m_settings.clearSourceAfterOutput = clearAfterOutputCheck->value();
    m_settings.extraAttributesDefault = extraDefaultEdit->text().toStdU16String();
    m_settings.clipboardHtml = htmlClipboardCheck->value() == 1;
    m_settings.keepColorsAndSize = keepFieldsCheck->value() == 1;
    m_settings.interfaceLanguage =
        static_cast<settings::InterfaceLanguage>(languageCombo->currentData().toInt());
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
    if (widget == emailLink) {
        setLinkLook(emailLink, true);
    } else if (widget == homepageLink) {
        setLinkLook(homepageLink, true);
    } else if (widget == preferencesPage || widget == versionPage || widget == descriptionLabel ||
               widget == authorLabel) {
        setLinkLook(emailLink, false);
        setLinkLook(homepageLink, false);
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
               (watched == emailLink || watched == homepageLink)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            widget->rect().contains(mouse->position().toPoint()))
            m_dialogs.openUrl(watched == emailLink ? emailTarget() : homepageTarget());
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
