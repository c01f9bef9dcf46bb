#include "ui/frmmain.h"

#include "platform/checkbox.h"
#include "platform/colorswatch.h"
#include "platform/fontlist.h"
#include "platform/tabstrip.h"
#include "platform/twips.h"
#include "platform/updowncontrol.h"
#include "platform/windowfont.h"
#include "platform/windowplacement.h"
#include "ui/application.h"
#include "ui/colorentry.h"
#include "ui/frmpref.h"
#include "ui/frmsbform.h"
#include "ui/outputcommand.h"
#include "ui/sizekeyfilter.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <chrono>

namespace kirumeo::ui {
namespace {

using platform::twips::Rect;

const QColor kBlue(0, 0, 255);
const QString kNoFace = QStringLiteral("(指定無し)");

// The input field's limit in UTF-16 code units.
constexpr int kSourceMaxLength = 32766;

// A one-pixel line in a colour of the window's palette, read when it is drawn so it follows
// palette changes.
class PaletteLine final : public QWidget {
public:
    PaletteLine(QPalette::ColorRole role, QWidget* parent) : QWidget(parent), m_role(role) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().color(m_role));
    }

private:
    QPalette::ColorRole m_role;
};

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

QLineEdit* MakeField(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* field = new QLineEdit(text, parent);
    field->setGeometry(geometry);
    return field;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    // Enter presses a button that has the focus; elsewhere it presses cmdOutput.
    button->setAutoDefault(true);
    return button;
}

void MakeBlue(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kBlue);
    label->setPalette(palette);
}

} // namespace

frmMain::frmMain(Application& app) : QMainWindow(nullptr), m_app(app) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed frame: minimise and close, no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Kirumeo"));
    const QFont windowFont = platform::window::InterfaceFont(9);
    setFont(windowFont);

    CreateControls();
    ConnectColorEntries();
    CreateMenu();
    // The client area (below the menu bar) has a fixed size; the window follows it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();

    StartUp();
}

frmMain::~frmMain() = default;

void frmMain::CreateControls() {
    auto* client = new QWidget(this);
    client->setFixedSize(platform::twips::Size(5220, 4380));
    setCentralWidget(client);

    fraColor = new QGroupBox(QStringLiteral("色の設定"), client);
    fraColor->setGeometry(Rect(120, 120, 5055, 1575));
    lblMsg1 = MakeLabel(fraColor, QStringLiteral("最初の文字色"), Rect(120, 360, 1455, 255));
    MakeBlue(lblMsg1);
    Label1 = MakeLabel(fraColor, QStringLiteral("最後の文字色"), Rect(2640, 360, 1455, 255));
    MakeBlue(Label1);
    const int entryLeft[2] = {0, 2520}; // the right entry is the left one moved by 2520
    for (std::size_t i = 0; i < 2; ++i) {
        const int dx = entryLeft[i];
        // White until a colour is entered; the swatch follows the field's text.
        picColor[i] = new platform::ColorSwatch(fraColor);
        picColor[i]->setGeometry(Rect(240 + dx, 720, 495, 255));
        cmdGetColor[i] =
            MakeButton(fraColor, QStringLiteral("Get"), Rect(240 + dx, 1080, 615, 255));
        txtColor[i] =
            MakeField(fraColor, QStringLiteral("#FFFFFF"), Rect(840 + dx, 720, 1215, 270));
        txtColor[i]->setMaxLength(7);
    }
    // The separator between the two entries. Qt's palettes have no title-bar colours; the
    // classic desktop scheme draws an inactive title bar in the mid grey that the palette's
    // Dark role holds and its text in the pale shade of the Light role, so Line1 takes Dark
    // and Line2 Light: side by side they draw an etched groove.
    Line1 = new PaletteLine(QPalette::Dark, fraColor);
    Line1->setGeometry(Rect(2400, 240, 15, 1320 - 240));
    Line2 = new PaletteLine(QPalette::Light, fraColor);
    Line2->setGeometry(Rect(2420, 240, 15, 1320 - 240));

    fraFont = new QGroupBox(QStringLiteral("<FONT>タグの設定"), client);
    fraFont->setGeometry(Rect(120, 1800, 5055, 1455));
    Label2 = MakeLabel(fraFont, QStringLiteral("サイズ属性："), Rect(120, 240, 1095, 255));
    txtFontSize = MakeField(fraFont, QStringLiteral("3"), Rect(1200, 240, 615, 270));
    txtFontSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtFontSize->setMaxLength(1);
    // Only typed digits reach the field (eventFilter): no paste by the context menu, by
    // dropping, by the middle button, and no input method.
    txtFontSize->setContextMenuPolicy(Qt::PreventContextMenu);
    txtFontSize->setAcceptDrops(false);
    txtFontSize->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtFontSize->installEventFilter(this);
    chkValSize = new platform::CheckBox(QStringLiteral("サイズ属性は結果に含めない"), fraFont);
    chkValSize->setGeometry(Rect(1920, 240, 2655, 255));
    Label4 = MakeLabel(fraFont, QStringLiteral("フォントの種類："), Rect(120, 600, 1575, 255));
    cmbFontFace = new QComboBox(fraFont);
    cmbFontFace->setGeometry(Rect(1440, 600, 2295, 300));
    cmbFontFace->setEditable(false);
    Label3 = MakeLabel(fraFont, QStringLiteral("その他："), Rect(120, 960, 855, 255));
    txtOther = MakeField(fraFont, QString(), Rect(1200, 960, 3615, 270));

    lblMsg3 =
        MakeLabel(client, QStringLiteral("グラデーションさせる文字："), Rect(120, 3360, 2055, 255));
    txtSrc = MakeField(client, QString(), Rect(120, 3600, 5055, 270));
    txtSrc->setMaxLength(kSourceMaxLength);
    cmdOutput = MakeButton(client, QStringLiteral("出力(&O)"), Rect(3720, 3960, 1455, 375));
    cmdOutput->setDefault(true);
    chkOClp = new platform::CheckBox(QStringLiteral("クリップボードに出力する"), client);
    chkOClp->setGeometry(Rect(1320, 4040, 2295, 255));
    chkOClp->setValue(1);

    // The order of the Tab key. The first colour swatch leads it and so has the focus at start:
    // Enter typed straight away then presses cmdOutput, not a Get button.
    const QWidget* const order[] = {picColor[0],    cmdGetColor[0], txtColor[0], picColor[1],
                                    cmdGetColor[1], txtColor[1],    txtOther,    txtFontSize,
                                    chkValSize,     txtSrc,         cmdOutput,   chkOClp,
                                    cmbFontFace};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    picColor[0]->setFocus();

    connect(chkValSize, &platform::CheckBox::valueChanged, this, &frmMain::chkValSize_Click);
    connect(cmdOutput, &QPushButton::clicked, this, [this] { RunOutputCommand(*this, m_app); });
}

void frmMain::ConnectColorEntries() {
    // Each swatch follows its field; Get and a double-click of the swatch pick a colour in the
    // dialog; a right press on the swatch opens the fine-tuning bar beside it.
    for (std::size_t i = 0; i < 2; ++i) {
        new ColorEntry(txtColor[i], picColor[i], cmdGetColor[i], this, m_app.settings(),
                       m_app.dialogs(), this);
        connect(picColor[i], &platform::ColorSwatch::mousePressed, this,
                [this, i](Qt::MouseButton button) {
                    OpenColorBar(button, static_cast<std::int16_t>(i), m_app.settings(),
                                 *centralWidget(), *picColor[i], *txtColor[i],
                                 [this]() -> frmSbform& { return m_app.sbform(); });
                });
    }
}

void frmMain::CreateMenu() {
    mnuVst = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    mnuVstSub[1] = mnuVst->addAction(QStringLiteral("設定(&P)"));
    mnuVstSub[2] = mnuVst->addSeparator();
    mnuVstSub[3] = mnuVst->addAction(QStringLiteral("バージョン情報(&V)"));
    mnuVstSub[4] = mnuVst->addSeparator();
    mnuVstSub[5] = mnuVst->addAction(QStringLiteral("閉じる(&X)"));
    for (int index : {1, 3, 5})
        connect(mnuVstSub[index], &QAction::triggered, this,
                [this, index] { mnuVstSub_Click(index); });
}

void frmMain::StartUp() {
    FillFontList();
    m_hUpDn = platform::mUpDnCtl::CreateUpDownControl(
        platform::mUpDnCtl::WS_CHILD | platform::mUpDnCtl::WS_VISIBLE |
            platform::mUpDnCtl::UDS_SETBUDDYINT | platform::mUpDnCtl::UDS_ALIGNRIGHT,
        0, 0, 18, 0, fraFont, 101, txtFontSize, 7, 1, 3);

    settings::Settings& settings = m_app.settings();
    if (settings::LoadSettings(m_app.settingsPath(), settings, *this, m_app.codePage()) == 0)
        settings::WriteDefaultSettings(m_app.settingsPath(), settings, m_app.versionText(),
                                       std::chrono::system_clock::now(), m_app.codePage());
    txtOther->setText(QString::fromStdU16String(settings.OtherDefault));

    // A stored position that no screen shows any more (a screen was removed, or the file was
    // edited by hand) would open the window out of reach: it opens centred instead.
    if (testAttribute(Qt::WA_Moved) && !platform::window::IsReachable(frameGeometry()))
        platform::window::CentreOnScreen(*this);
}

void frmMain::FillFontList() {
    cmbFontFace->addItem(kNoFace);
    cmbFontFace->addItems(platform::mEnumFonts::FontFaces());
    // The first entry means no face at all.
    cmbFontFace->setCurrentIndex(0);
}

void frmMain::ShutDown() {
    m_app.destroyResultIfExists();
    m_app.destroySbformIfExists();
    delete m_hUpDn.data();
    // Still reads the window's position and check boxes.
    settings::SaveSettings(m_app.settingsPath(), m_app.settings(), *this, m_app.codePage());
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The close box and the menu's 閉じる(&X) alike; closing cannot be cancelled.
    if (!m_shutDown) {
        m_shutDown = true;
        ShutDown();
    }
    event->accept();
}

void frmMain::chkValSize_Click() {
    // Only the field's enabled state: its text and the spin control stay as they are. A
    // grayed box changes nothing.
    switch (chkValSize->value()) {
    case 1:
        txtFontSize->setEnabled(false);
        break;
    case 0:
        txtFontSize->setEnabled(true);
        break;
    default:
        break;
    }
}

void frmMain::mnuVstSub_Click(int index) {
    switch (index) {
    case 1:
        m_app.pref().exec();
        break;
    case 3: {
        // Reaching the tab strip creates the dialog first; selecting the tab shows its page.
        frmPref& pref = m_app.pref();
        pref.tsrPage->setSelectedIndex(2);
        pref.exec();
        break;
    }
    case 5:
        close();
        break;
    default:
        break;
    }
}

void frmMain::keyPressEvent(QKeyEvent* event) {
    // Enter that no control took (any control but a button) presses the default button.
    const auto key = event->key();
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier &&
        cmdOutput->isEnabled() && cmdOutput->isVisible()) {
        cmdOutput->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtFontSize && !SizeFieldTakes(*event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

float frmMain::top() const {
    return static_cast<float>(platform::twips::FromPixels(pos().y()));
}

void frmMain::setTop(std::int32_t twips) {
    move(pos().x(), platform::twips::ToPixels(twips));
}

float frmMain::left() const {
    return static_cast<float>(platform::twips::FromPixels(pos().x()));
}

void frmMain::setLeft(std::int32_t twips) {
    move(platform::twips::ToPixels(twips), pos().y());
}

std::int16_t frmMain::outClipState() const {
    return chkOClp->value();
}

bool frmMain::setOutClipState(std::int16_t state) {
    return chkOClp->setValue(state);
}

std::int16_t frmMain::valueSizeState() const {
    return chkValSize->value();
}

bool frmMain::setValueSizeState(std::int16_t state) {
    // A change of state runs chkValSize_Click, as a click does.
    return chkValSize->setValue(state);
}

} // namespace kirumeo::ui

// Compiled here rather than in the library-wide moc file, so a program that uses only this
// window links only this window.
#include "moc_frmmain.cpp"
