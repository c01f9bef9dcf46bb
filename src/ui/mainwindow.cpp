#include "ui/mainwindow.h"

#include "platform/checkbox.h"
#include "platform/colorswatch.h"
#include "platform/etchedframe.h"
#include "platform/fontlist.h"
#include "platform/readablecolor.h"
#include "platform/tabstrip.h"
#include "platform/twips.h"
#include "platform/updowncontrol.h"
#include "platform/windowfont.h"
#include "platform/windowplacement.h"
#include "ui/application.h"
#include "ui/colorentry.h"
#include "ui/colorsliderpopup.h"
#include "ui/gradientoptionsdialog.h"
#include "ui/gradientoptionsmodel.h"
#include "ui/livepreviewstrip.h"
#include "ui/preferencesdialog.h"
#include "ui/sizekeyfilter.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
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
// The face list's first entry, which stands for no face attribute.
QString NoFace() {
    return QCoreApplication::translate("kirumeo::ui::MainWindow", "(指定無し)");
}

// The face the combo box names: its text, none for "(指定無し)" or an empty text.
QString FaceName(const QComboBox& combo) {
    const QString text = combo.currentText().trimmed();
    return text == NoFace() ? QString() : text;
}

// "#RRGGBB" of a colour value (red in the low byte), as a colour field holds it.
QString ColorCode(core::ColorValue colour) {
    return QString::fromStdU16String(core::ColorToHtmlCode(colour, 1));
}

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
    // Enter presses a button that has the focus; elsewhere it presses m_outputButton.
    button->setAutoDefault(true);
    return button;
}

void MakeBlue(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, platform::ReadableOn(kBlue, palette));
    label->setPalette(palette);
}

} // namespace

MainWindow::MainWindow(Application& app) : QMainWindow(nullptr), m_app(app) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed frame: minimise and close, no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Kirumeo"));
    const QFont windowFont = platform::window::InterfaceFont(9);
    setFont(windowFont);

    createControls();
    connectColorEntries();
    createMenu();
    createLivePreview();
    nameControls();
    // The client area (below the menu bar) has a fixed size; the window follows it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();

    startUp();
    m_livePreviewStrip->setDark(m_app.settings().previewDark);
    m_previewDarkAction->setChecked(m_app.settings().previewDark);
    m_livePreviewAction->setChecked(m_app.settings().livePreview);
}

MainWindow::~MainWindow() = default;

void MainWindow::nameControls() {
    nameForAssistiveTools();

    const std::pair<QObject*, const char*> named[] = {
        {m_colorGroup, "colorGroup"},
        {m_firstColorLabel, "firstColorLabel"},
        {m_lastColorLabel, "lastColorLabel"},
        {m_separatorShadow, "separatorShadow"},
        {m_separatorHighlight, "separatorHighlight"},
        {m_fontGroup, "fontGroup"},
        {m_sizeLabel, "sizeLabel"},
        {m_sizeEdit, "sizeEdit"},
        {m_omitSizeCheck, "omitSizeCheck"},
        {m_faceLabel, "faceLabel"},
        {m_faceCombo, "faceCombo"},
        {m_extraAttributesLabel, "extraAttributesLabel"},
        {m_extraAttributesEdit, "extraAttributesEdit"},
        {m_sourceLabel, "sourceLabel"},
        {m_sourceEdit, "sourceEdit"},
        {m_outputButton, "outputButton"},
        {m_toClipboardCheck, "toClipboardCheck"},
        {m_livePreviewStrip, "livePreviewStrip"},
        {m_viewMenu, "viewMenu"},
        {m_gradientOptionsAction, "gradientOptionsAction"},
        {m_livePreviewAction, "livePreviewAction"},
        {m_previewDarkAction, "previewDarkAction"},
        {m_preferencesAction, "preferencesAction"},
        {m_aboutAction, "aboutAction"},
        {m_closeAction, "closeAction"},
        {swatches[0], "firstColorSwatch"},
        {pickButtons[0], "firstPickButton"},
        {colorEdits[0], "firstColorEdit"},
        {swatches[1], "lastColorSwatch"},
        {pickButtons[1], "lastPickButton"},
        {colorEdits[1], "lastColorEdit"},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QString::fromLatin1(name));
}

QString MainWindow::text() const {
    return m_sourceEdit->text();
}

void MainWindow::setText(const QString& text) {
    m_sourceEdit->setText(text);
}

int MainWindow::maxTextLength() const {
    return m_sourceEdit->maxLength();
}

void MainWindow::clearText() {
    m_sourceEdit->clear();
}

core::OuterAttributes MainWindow::outerAttributes() const {
    // The size only while "leave the size out" is unchecked (0; checked and grayed leave it
    // out); the face the list names, none for its first entry "(指定無し)" or an empty text.
    core::OuterAttributes outer;
    if (m_omitSizeCheck->value() == 0)
        outer.size = m_sizeEdit->text().toStdU16String();
    if (const QString face = faceName(); !face.isEmpty())
        outer.face = face.toStdU16String();
    outer.extra = m_extraAttributesEdit->text().toStdU16String();
    return outer;
}

bool MainWindow::outputsToClipboard() const {
    return m_toClipboardCheck->value() == 1;
}

OutputRequest MainWindow::outputRequest() const {
    return {text(), outerAttributes(), outputsToClipboard()};
}

void MainWindow::output() {
    if (runOutputCommand(outputRequest(), m_app, this))
        clearText();
}

void MainWindow::nameForAssistiveTools() {
    // Each control's own name and what it does, for screen readers; the labels beside the
    // fields are their buddies, so a reader names a field after its label.
    const QString ends[2] = {tr("最初の文字色"), tr("最後の文字色")};
    const QLabel* labels[2] = {m_firstColorLabel, m_lastColorLabel};
    for (std::size_t i = 0; i < 2; ++i) {
        const_cast<QLabel*>(labels[i])->setBuddy(colorEdits[i]);
        colorEdits[i]->setAccessibleName(ends[i]);
        colorEdits[i]->setAccessibleDescription(tr("#RRGGBB の形の色コード"));
        swatches[i]->setAccessibleName(tr("%1の色見本").arg(ends[i]));
        swatches[i]->setAccessibleDescription(
            tr("ダブルクリックで色の設定、右クリックで色微調整バーを開きます"));
        pickButtons[i]->setAccessibleName(tr("%1を選ぶ").arg(ends[i]));
        pickButtons[i]->setAccessibleDescription(tr("色の設定ダイアログを開きます"));
    }
    m_sizeLabel->setBuddy(m_sizeEdit);
    m_sizeEdit->setAccessibleName(tr("サイズ属性"));
    m_sizeEdit->setAccessibleDescription(tr("1 から 7 の数字"));
    m_omitSizeCheck->setAccessibleDescription(tr("出力にサイズ属性を書きません"));
    m_faceLabel->setBuddy(m_faceCombo);
    m_faceCombo->setAccessibleName(tr("フォントの種類"));
    m_faceCombo->setAccessibleDescription(tr("一覧から選ぶか、名前を入力します"));
    m_faceCombo->lineEdit()->setAccessibleName(tr("フォントの種類"));
    m_extraAttributesLabel->setBuddy(m_extraAttributesEdit);
    m_extraAttributesEdit->setAccessibleName(tr("その他の属性"));
    m_extraAttributesEdit->setAccessibleDescription(tr("外側の要素にそのまま書く属性"));
    m_sourceLabel->setBuddy(m_sourceEdit);
    m_sourceEdit->setAccessibleName(tr("グラデーションさせる文字"));
    m_sourceEdit->setAccessibleDescription(tr("色を付ける文字を入力します"));
    m_outputButton->setAccessibleDescription(tr("タグを作って出力します"));
    m_toClipboardCheck->setAccessibleDescription(tr("外すと結果ウィンドウに出力します"));
}

void MainWindow::createControls() {
    auto* client = new QWidget(this);
    client->setFixedSize(platform::twips::Size(5220, 4380));
    setCentralWidget(client);

    // Both frames draw their border through the middle of the caption line, so the controls
    // at their places below the caption lie inside it.
    auto* frameStyle = new platform::EtchedFrameStyle;
    frameStyle->setParent(this);

    m_colorGroup = new QGroupBox(tr("色の設定"), client);
    m_colorGroup->setGeometry(Rect(120, 120, 5055, 1575));
    m_colorGroup->setStyle(frameStyle);
    m_firstColorLabel = MakeLabel(m_colorGroup, tr("最初の文字色"), Rect(120, 360, 1455, 255));
    MakeBlue(m_firstColorLabel);
    m_lastColorLabel = MakeLabel(m_colorGroup, tr("最後の文字色"), Rect(2640, 360, 1455, 255));
    MakeBlue(m_lastColorLabel);
    const int entryLeft[2] = {0, 2520}; // the right entry is the left one moved by 2520
    for (std::size_t i = 0; i < 2; ++i) {
        const int dx = entryLeft[i];
        // White until a colour is entered; the swatch follows the field's text.
        swatches[i] = new platform::ColorSwatch(m_colorGroup);
        swatches[i]->setGeometry(Rect(240 + dx, 720, 495, 255));
        pickButtons[i] =
            MakeButton(m_colorGroup, QStringLiteral("Get"), Rect(240 + dx, 1080, 615, 255));
        colorEdits[i] =
            MakeField(m_colorGroup, QStringLiteral("#FFFFFF"), Rect(840 + dx, 720, 1215, 270));
        colorEdits[i]->setMaxLength(7);
    }
    // The separator between the two entries. Qt's palettes have no title-bar colours; the
    // classic desktop scheme draws an inactive title bar in the mid grey that the palette's
    // Dark role holds and its text in the pale shade of the Light role, so m_separatorShadow takes
    // Dark and m_separatorHighlight Light: side by side they draw an etched groove.
    m_separatorShadow = new PaletteLine(QPalette::Dark, m_colorGroup);
    m_separatorShadow->setGeometry(Rect(2400, 240, 15, 1320 - 240));
    m_separatorHighlight = new PaletteLine(QPalette::Light, m_colorGroup);
    m_separatorHighlight->setGeometry(Rect(2420, 240, 15, 1320 - 240));

    m_fontGroup = new QGroupBox(tr("<FONT>タグの設定"), client);
    m_fontGroup->setGeometry(Rect(120, 1800, 5055, 1455));
    m_fontGroup->setStyle(frameStyle);
    m_sizeLabel = MakeLabel(m_fontGroup, tr("サイズ属性："), Rect(120, 240, 1095, 255));
    m_sizeEdit = MakeField(m_fontGroup, QStringLiteral("3"), Rect(1200, 240, 615, 270));
    m_sizeEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sizeEdit->setMaxLength(1);
    // Only typed digits reach the field (eventFilter): no paste by the context menu, by
    // dropping, by the middle button, and no input method.
    m_sizeEdit->setContextMenuPolicy(Qt::PreventContextMenu);
    m_sizeEdit->setAcceptDrops(false);
    m_sizeEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_sizeEdit->installEventFilter(this);
    m_omitSizeCheck = new platform::CheckBox(tr("サイズ属性は結果に含めない"), m_fontGroup);
    m_omitSizeCheck->setGeometry(Rect(1920, 240, 2655, 255));
    m_faceLabel = MakeLabel(m_fontGroup, tr("フォントの種類："), Rect(120, 600, 1575, 255));
    m_faceCombo = new QComboBox(m_fontGroup);
    m_faceCombo->setGeometry(Rect(1440, 600, 2295, 300));
    // A face may be typed as well: pages name fonts that are not installed here.
    m_faceCombo->setEditable(true);
    m_faceCombo->setInsertPolicy(QComboBox::NoInsert);
    m_extraAttributesLabel = MakeLabel(m_fontGroup, tr("その他："), Rect(120, 960, 855, 255));
    m_extraAttributesEdit = MakeField(m_fontGroup, QString(), Rect(1200, 960, 3615, 270));

    m_sourceLabel = MakeLabel(client, tr("グラデーションさせる文字："), Rect(120, 3360, 2055, 255));
    m_sourceEdit = MakeField(client, QString(), Rect(120, 3600, 5055, 270));
    m_sourceEdit->setMaxLength(kSourceMaxLength);
    m_outputButton = MakeButton(client, tr("出力(&O)"), Rect(3720, 3960, 1455, 375));
    m_outputButton->setDefault(true);
    m_toClipboardCheck = new platform::CheckBox(tr("クリップボードに出力する"), client);
    m_toClipboardCheck->setGeometry(Rect(1320, 4040, 2295, 255));
    m_toClipboardCheck->setValue(1);

    // The order of the Tab key. The first colour swatch leads it and so has the focus at start:
    // Enter typed straight away then presses m_outputButton, not a Get button.
    const QWidget* const order[] = {
        swatches[0],    pickButtons[0],        colorEdits[0], swatches[1],     pickButtons[1],
        colorEdits[1],  m_extraAttributesEdit, m_sizeEdit,    m_omitSizeCheck, m_sourceEdit,
        m_outputButton, m_toClipboardCheck,    m_faceCombo};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    swatches[0]->setFocus();

    connect(m_omitSizeCheck, &platform::CheckBox::valueChanged, this,
            &MainWindow::updateSizeEditEnabled);
    connect(m_outputButton, &QPushButton::clicked, this, &MainWindow::output);
}

void MainWindow::connectColorEntries() {
    // Each swatch follows its field; Get and a double-click of the swatch pick a colour in the
    // dialog; a right press on the swatch opens the fine-tuning bar beside it.
    for (std::size_t i = 0; i < 2; ++i) {
        new ColorEntry(colorEdits[i], swatches[i], pickButtons[i], this, m_app.settings(),
                       m_app.dialogs(), this);
        // The gradient's ends are these fields' colours; kept up to date before anyone hears
        // of the change.
        connect(colorEdits[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            std::vector<core::ColorStop>& stops = m_app.settings().gradient.options.stops;
            (i == 0 ? stops.front() : stops.back()).color =
                settings::ColorOfField(text.toStdU16String());
        });
        connect(swatches[i], &platform::ColorSwatch::mousePressed, this,
                [this, i](Qt::MouseButton button) {
                    openColorSliders(
                        button, static_cast<std::int16_t>(i), m_app.settings(), *centralWidget(),
                        *swatches[i], *colorEdits[i],
                        [this]() -> ColorSliderPopup& { return m_app.colorSliders(); });
                });
    }
}

void MainWindow::createMenu() {
    m_viewMenu = menuBar()->addMenu(tr("表示(&V)"));
    m_gradientOptionsAction = m_viewMenu->addAction(tr("グラデーションの詳細(&G)..."));
    m_livePreviewAction = m_viewMenu->addAction(tr("ライブプレビュー(&L)"));
    m_livePreviewAction->setCheckable(true);
    // The strip's background, as a click on the strip switches it, from the keyboard.
    m_previewDarkAction = m_viewMenu->addAction(tr("プレビューの背景を黒に(&K)"));
    m_previewDarkAction->setCheckable(true);
    m_viewMenu->addSeparator();
    m_preferencesAction = m_viewMenu->addAction(tr("設定(&P)"));
    m_viewMenu->addSeparator();
    m_aboutAction = m_viewMenu->addAction(tr("バージョン情報(&V)"));
    m_viewMenu->addSeparator();
    m_closeAction = m_viewMenu->addAction(tr("閉じる(&X)"));
    connect(m_preferencesAction, &QAction::triggered, this, [this] { showPreferences(false); });
    connect(m_aboutAction, &QAction::triggered, this, [this] { showPreferences(true); });
    connect(m_closeAction, &QAction::triggered, this, &MainWindow::close);
    connect(m_gradientOptionsAction, &QAction::triggered, this, [this] {
        GradientOptionsDialog& dialog = m_app.gradientOptions();
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    });
    connect(m_livePreviewAction, &QAction::toggled, this, [this](bool on) {
        m_app.settings().livePreview = on;
        setLivePreviewShown(on);
    });
}

void MainWindow::createLivePreview() {
    // A band across the client area below its design height, hidden until switched on.
    m_livePreviewStrip = new LivePreviewStrip(centralWidget());
    m_livePreviewStrip->hide();
    connect(m_livePreviewStrip, &LivePreviewStrip::darkToggled, this, [this](bool dark) {
        m_app.settings().previewDark = dark;
        m_previewDarkAction->setChecked(dark);
    });
    connect(m_previewDarkAction, &QAction::toggled, this, [this](bool dark) {
        m_app.settings().previewDark = dark;
        m_livePreviewStrip->setDark(dark);
    });

    // Everything the markup is built from reports through gradientInputsChanged.
    for (QLineEdit* field :
         {m_sourceEdit, colorEdits[0], colorEdits[1], m_sizeEdit, m_extraAttributesEdit})
        connect(field, &QLineEdit::textChanged, this, &MainWindow::gradientInputsChanged);
    connect(m_omitSizeCheck, &platform::CheckBox::valueChanged, this,
            &MainWindow::gradientInputsChanged);
    connect(m_faceCombo, &QComboBox::currentTextChanged, this, &MainWindow::gradientInputsChanged);
    connect(this, &MainWindow::gradientInputsChanged, this, &MainWindow::refreshLivePreview);
    connect(&m_app.gradientOptionsModel(), &GradientOptionsModel::changed, this,
            &MainWindow::refreshLivePreview);
    connect(m_sourceEdit, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (m_livePreviewStrip->isVisible())
            m_livePreviewStrip->setCursorPosition(position);
    });
}

void MainWindow::setLivePreviewShown(bool shown) {
    QWidget* client = centralWidget();
    const int designHeight = platform::twips::ToPixels(4380);
    const int band = LivePreviewStrip::BandHeight(m_livePreviewStrip->font());
    m_livePreviewStrip->setGeometry(0, designHeight, client->width(), band);
    client->setFixedHeight(designHeight + (shown ? band : 0));
    m_livePreviewStrip->setVisible(shown);
    layout()->activate();
    refreshLivePreview();
}

void MainWindow::refreshLivePreview() {
    // Worked out only while the strip shows; switching it on catches up.
    if (!m_livePreviewStrip->isVisibleTo(this))
        return;
    const QString size = m_omitSizeCheck->value() == 0 ? m_sizeEdit->text() : QString();
    m_livePreviewStrip->setTextFont(font(), LivePreviewStrip::PixelSizeForHtmlSize(size));
    // The colours Output writes: fitted into the limit when the fit is on.
    m_livePreviewStrip->setContent(
        m_sourceEdit->text(), fittedWindowOptions(outputRequest(), m_app.settings()).options());
    m_livePreviewStrip->setCursorPosition(m_sourceEdit->cursorPosition());
}

void MainWindow::showLivePreviewFrame(const core::GradientOptions& options) {
    if (m_livePreviewStrip->isVisibleTo(this))
        m_livePreviewStrip->setContent(m_sourceEdit->text(), options);
}

void MainWindow::startUp() {
    fillFontList();
    m_sizeSpin = new platform::UpDownControl(m_sizeEdit, 1, 7, 3);

    settings::Settings& settings = m_app.settings();
    if (settings::LoadSettings(m_app.settingsPath(), settings, *this, m_app.codePage()) == 0)
        settings::WriteDefaultSettings(m_app.settingsPath(), settings, m_app.versionText(),
                                       std::chrono::system_clock::now(), m_app.codePage());
    m_extraAttributesEdit->setText(QString::fromStdU16String(settings.extraAttributesDefault));
    restoreFields();

    // A stored position that no screen shows any more (a screen was removed, or the file was
    // edited by hand) would open the window out of reach: it opens centred instead.
    if (testAttribute(Qt::WA_Moved) && !platform::window::IsReachable(frameGeometry()))
        platform::window::CentreOnScreen(*this);
}

void MainWindow::restoreFields() {
    settings::Settings& settings = m_app.settings();
    std::vector<core::ColorStop>& stops = settings.gradient.options.stops;
    // Only when the user asked for the colours to come back: the ends saved with the mid
    // stops they frame, unless the kept fields say more.
    if (settings.keepColorsAndSize && settings.gradient.hasMidStops()) {
        colorEdits[0]->setText(ColorCode(stops.front().color));
        colorEdits[1]->setText(ColorCode(stops.back().color));
    }
    if (settings.keepColorsAndSize) {
        const settings::KeptFields& kept = settings.keptFields;
        if (!kept.firstColor.empty())
            colorEdits[0]->setText(QString::fromStdU16String(kept.firstColor));
        if (!kept.lastColor.empty())
            colorEdits[1]->setText(QString::fromStdU16String(kept.lastColor));
        if (!kept.size.empty())
            m_sizeEdit->setText(QString::fromStdU16String(kept.size));
        // A face that is not installed here comes back as typed.
        if (kept.face.empty())
            m_faceCombo->setCurrentIndex(0);
        else
            m_faceCombo->setCurrentText(QString::fromStdU16String(kept.face));
    }
    // Whatever the fields hold now is the gradient's ends.
    stops.front().color = settings::ColorOfField(colorEdits[0]->text().toStdU16String());
    stops.back().color = settings::ColorOfField(colorEdits[1]->text().toStdU16String());
}

void MainWindow::keepFields() {
    settings::Settings& settings = m_app.settings();
    if (!settings.keepColorsAndSize)
        return;
    settings.keptFields = {colorEdits[0]->text().toStdU16String(),
                           colorEdits[1]->text().toStdU16String(),
                           m_sizeEdit->text().toStdU16String(), faceName().toStdU16String()};
}

void MainWindow::fillFontList() {
    m_faceCombo->addItem(NoFace());
    m_faceCombo->addItems(platform::InstalledFontFaces());
    // The first entry means no face at all.
    m_faceCombo->setCurrentIndex(0);
}

void MainWindow::shutDown() {
    m_app.destroyResultWindowIfExists();
    m_app.destroyColorSlidersIfExists();
    delete m_sizeSpin.data();
    keepFields();
    // Still reads the window's position and check boxes.
    settings::SaveSettings(m_app.settingsPath(), m_app.settings(), *this, m_app.codePage());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close box and the menu's 閉じる(&X) alike; closing cannot be cancelled.
    if (!m_shutDown) {
        m_shutDown = true;
        shutDown();
    }
    event->accept();
}

void MainWindow::updateSizeEditEnabled() {
    // Only the field's enabled state: its text and the spin control stay as they are. A
    // grayed box changes nothing.
    switch (m_omitSizeCheck->value()) {
    case 1:
        m_sizeEdit->setEnabled(false);
        break;
    case 0:
        m_sizeEdit->setEnabled(true);
        break;
    default:
        break;
    }
}

void MainWindow::showPreferences(bool versionPage) {
    PreferencesDialog& preferences = m_app.preferences();
    // Selecting the tab shows its page.
    if (versionPage)
        preferences.showVersionPage();
    preferences.exec();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Enter that no control took (any control but a button) presses the default button.
    const auto key = event->key();
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier &&
        m_outputButton->isEnabled() && m_outputButton->isVisible()) {
        m_outputButton->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_sizeEdit && !sizeFieldTakes(*event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

float MainWindow::top() const {
    return static_cast<float>(platform::twips::FromPixels(pos().y()));
}

void MainWindow::setTop(std::int32_t twips) {
    move(pos().x(), platform::twips::ToPixels(twips));
}

float MainWindow::left() const {
    return static_cast<float>(platform::twips::FromPixels(pos().x()));
}

void MainWindow::setLeft(std::int32_t twips) {
    move(platform::twips::ToPixels(twips), pos().y());
}

QString MainWindow::faceName() const {
    return FaceName(*m_faceCombo);
}

std::int16_t MainWindow::toClipboardState() const {
    return m_toClipboardCheck->value();
}

bool MainWindow::setToClipboardState(std::int16_t state) {
    return m_toClipboardCheck->setValue(state);
}

std::int16_t MainWindow::omitSizeState() const {
    return m_omitSizeCheck->value();
}

bool MainWindow::setOmitSizeState(std::int16_t state) {
    // A change of state runs updateSizeEditEnabled, as a click does.
    return m_omitSizeCheck->setValue(state);
}

} // namespace kirumeo::ui

// Compiled here rather than in the library-wide moc file, so a program that uses only this
// window links only this window.
#include "moc_mainwindow.cpp"
