#include "ui/frmpref.h"

#include "platform/checkbox.h"
#include "platform/tabstrip.h"
#include "platform/twips.h"
#include "platform/urlopen.h"
#include "platform/windowfont.h"
#include "platform/windowplacement.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

// The four texts of the version page that name people and addresses come from the build
// configuration: the CMake cache variables of the same names.
#if !defined(KIRUMEO_AUTHOR_EMAIL) || !defined(KIRUMEO_HOMEPAGE_URL) ||                            \
    !defined(KIRUMEO_AUTHOR_LINE) || !defined(KIRUMEO_ICON_CREDIT)
#error "the version page's texts are defined by src/ui/CMakeLists.txt"
#endif

namespace kirumeo::ui {
namespace {

using platform::twips::Rect;
using platform::twips::ToPixels;

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
// The hint under chkSmooth while the colour bar is off: darker when the dialog opens with it
// off, lighter after the user switched it off.
const QColor kGreyAtCreation(128, 128, 128);
const QColor kGreyAfterClick(192, 192, 192);

constexpr double kSmallFontPoints = 8.25;

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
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

} // namespace

QString frmPref::EMailTarget() {
    return QStringLiteral("mailto:") + QString::fromUtf8(KIRUMEO_AUTHOR_EMAIL);
}

QString frmPref::UrlTarget() {
    return QString::fromUtf8(KIRUMEO_HOMEPAGE_URL);
}

frmPref::frmPref(QWidget* owner, settings::Settings& settings, const QString& versionText,
                 platform::SystemDialogs& dialogs, QLineEdit& mainExtraField)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_dialogs(dialogs), m_mainExtraField(mainExtraField) {
    setWindowTitle(QStringLiteral("設定"));
    // OK, Cancel and the close box end the showing; the dialog goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    const QFont windowFont = platform::window::InterfaceFont(9);
    setFont(windowFont);
    QFont smallFont = windowFont;
    smallFont.setPointSizeF(kSmallFontPoints);

    tsrPage = new platform::TabStrip(this);
    tsrPage->setGeometry(Rect(0, 120, 4695, 4335));
    tsrPage->addTab(QStringLiteral("ソフトウェアの設定"));
    tsrPage->addTab(QStringLiteral("バージョン情報"));
    // The pages lie over the strip's display area; made after the strip, they are drawn on
    // top of it. Without a border or a background of their own, the strip's frame shows.
    for (int page = 1; page <= 2; ++page) {
        fraPage[page] = new QFrame(this);
        fraPage[page]->setFrameShape(QFrame::NoFrame);
        fraPage[page]->setGeometry(Rect(120, 480, 4455, 3855));
    }

    QFrame* page1 = fraPage[1];
    chkColBar = MakeCheckBox(page1, QStringLiteral("色微調整バーを表示する(&C)"),
                             Rect(120, 360, 4095, 255));
    chkSmooth =
        MakeCheckBox(page1, QStringLiteral("なめらかに表示させる(&S)"), Rect(480, 720, 3375, 255));
    lblMsg3 = MakeLabel(page1, QStringLiteral("表示がもたつくときはチェックを外してください。"),
                        Rect(600, 1020, 3255, 255));
    lblMsg3->setFont(smallFont);
    chkClp_Msgdlg = MakeCheckBox(page1, QStringLiteral("結果報告のダイアログを表示しない(&R)"),
                                 Rect(120, 1320, 4215, 255));
    chkResClear = MakeCheckBox(page1, QStringLiteral("結果出力後に元の文字を削除する(&L)"),
                               Rect(120, 1680, 3855, 255));
    fraOtherStr = new QGroupBox(QStringLiteral("「その他」にデフォルトで置く文字(&O)"), page1);
    fraOtherStr->setGeometry(Rect(120, 2160, 4215, 1215));
    lblMsg1 = MakeLabel(fraOtherStr, QStringLiteral("スタイルシートなどを書いたりすると便利です。"),
                        Rect(120, 360, 3495, 255));
    lblMsg1->setFont(smallFont);
    SetTextColor(lblMsg1, kBlue);
    txtOthDefault = new QLineEdit(fraOtherStr);
    txtOthDefault->setGeometry(Rect(120, 600, 3975, 270));

    QFrame* page2 = fraPage[2];
    Picture1 = new QFrame(page2);
    Picture1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Picture1->setGeometry(Rect(240, 480, 3975, 975));
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);
    imgTitle = new QLabel(Picture1);
    imgTitle->move(ToPixels(60), ToPixels(60));
    lblVersion = new QLabel(Picture1);
    lblVersion->move(ToPixels(2880), ToPixels(600));
    lblMsg2 = MakeLabel(page2, QString(), Rect(360, 1800, 3660, 900));
    lblMsg2->setWordWrap(true);
    lblMsg2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblEMail = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_AUTHOR_EMAIL), 2760, 4215);
    lblUrl = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_HOMEPAGE_URL), 3000, 4200);
    lblNotice = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_AUTHOR_LINE), 3240, 4215);
    lblSpThank = MakeRightAlignedLine(page2, QString::fromUtf8(KIRUMEO_ICON_CREDIT), 3480, 4215);
    SetLinkLook(lblEMail, false);
    SetLinkLook(lblUrl, false);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setGeometry(Rect(2160, 4560, 1215, 325));
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setGeometry(Rect(3480, 4560, 1215, 325));
    // No default button: Enter presses only a button that has the focus (keyPressEvent).
    cmdOk->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    setFixedSize(platform::twips::Size(4725, 4965));

    // Pointer movement over these areas moves the links' hover look (MouseMovedOver).
    for (QWidget* area : {static_cast<QWidget*>(fraPage[1]), static_cast<QWidget*>(fraPage[2]),
                          static_cast<QWidget*>(lblMsg2), static_cast<QWidget*>(lblNotice),
                          static_cast<QWidget*>(lblEMail), static_cast<QWidget*>(lblUrl)}) {
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }

    // Creation.
    // 1. Centred on the screen of the owner.
    platform::window::CentreOnScreen(*this, owner ? owner->screen() : nullptr);
    // 2. The page-1 values.
    chkColBar->setValue(FlagState(m_settings.ShowColorBar, true));
    chkSmooth->setValue(FlagState(m_settings.SmoothColorBar, false));
    chkClp_Msgdlg->setValue(FlagState(m_settings.HideResultDialog, true));
    chkResClear->setValue(FlagState(m_settings.ClearSourceAfterOutput, false));
    txtOthDefault->setText(QString::fromStdU16String(m_settings.OtherDefault));
    // 3. The links show a pointing hand.
    lblEMail->setCursor(Qt::PointingHandCursor);
    lblUrl->setCursor(Qt::PointingHandCursor);
    // 4. Page 1 shows.
    fraPage[1]->show();
    fraPage[2]->hide();
    // 5. The title picture.
    imgTitle->setPixmap(QPixmap(QStringLiteral(":/kirumeo/title.png")));
    imgTitle->adjustSize();
    // 6. The description and the version. The label breaks the line at "\n".
    lblMsg2->setText(QStringLiteral("このソフトウェアは、HTML上で文字をグラデーションさせる文字コ"
                                    "ードを出力するソフトです。\n"
                                    "使い方などは同梱の「readme.txt」を参照してください。"));
    lblVersion->setText(QStringLiteral("Ver ") + versionText);
    lblVersion->adjustSize();
    // 7. The smoothness setting only counts while the colour bar is on.
    const bool barOn = chkColBar->value() == 1;
    chkSmooth->setEnabled(barOn);
    SetTextColor(lblMsg3, barOn ? kBlue : kGreyAtCreation);

    connect(chkColBar, &QCheckBox::clicked, this, &frmPref::chkColBar_Click);
    connect(tsrPage, &platform::TabStrip::tabSelected, this, &frmPref::tsrPage_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmPref::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPref::chkColBar_Click() {
    const bool barOn = chkColBar->value() == 1;
    chkSmooth->setEnabled(barOn);
    SetTextColor(lblMsg3, barOn ? kBlue : kGreyAfterClick);
}

void frmPref::tsrPage_Click(int index) {
    if (index == 1) {
        fraPage[1]->show();
        fraPage[2]->hide();
    } else if (index == 2) {
        fraPage[1]->hide();
        fraPage[2]->show();
    }
}

void frmPref::cmdOk_Click() {
    m_settings.ShowColorBar = chkColBar->value();
    m_settings.SmoothColorBar = chkSmooth->value();
    m_settings.HideResultDialog = chkClp_Msgdlg->value();
    m_settings.ClearSourceAfterOutput = chkResClear->value();
    m_settings.OtherDefault = txtOthDefault->text().toStdU16String();
    m_mainExtraField.setText(QString::fromStdU16String(m_settings.OtherDefault));
    accept();
}

void frmPref::SetLinkLook(QLabel* link, bool hovered) {
    SetTextColor(link, hovered ? kRed : kBlue);
    QFont linkFont = link->font();
    linkFont.setUnderline(hovered);
    link->setFont(linkFont);
}

void frmPref::MouseMovedOver(const QWidget* widget) {
    if (widget == lblEMail) {
        SetLinkLook(lblEMail, true);
    } else if (widget == lblUrl) {
        SetLinkLook(lblUrl, true);
    } else if (widget == fraPage[1] || widget == fraPage[2] || widget == lblMsg2 ||
               widget == lblNotice) {
        SetLinkLook(lblEMail, false);
        SetLinkLook(lblUrl, false);
    }
    // Over any other control the links keep their look.
}

bool frmPref::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseMove) {
        // A move over a child without mouse tracking reaches the page it lies on: look for the
        // control under the pointer.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        QWidget* under = widget->childAt(at);
        MouseMovedOver(under ? under : widget);
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == lblEMail || watched == lblUrl)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            widget->rect().contains(mouse->position().toPoint()))
            platform::mdlUrlOpen::OpenUrl(m_dialogs,
                                          watched == lblEMail ? EMailTarget() : UrlTarget());
    }
    return QDialog::eventFilter(watched, event);
}

void frmPref::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // There is no cancel button: Escape does not close the dialog.
        event->accept();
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
#include "moc_frmpref.cpp"
