#include "ui/frmresult.h"

#include "platform/opensavedlg.h"
#include "platform/previewview.h"
#include "platform/systemdialogs.h"
#include "platform/twips.h"
#include "platform/windowfont.h"
#include "settings/atomicfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <system_error>

namespace kirumeo::ui {
namespace {

namespace twips = platform::twips;

// Design geometry in twips, relative to the client area (below the menu bar).
constexpr int kClientWidth = 6195;
constexpr int kClientHeight = 4035;
// The band at the top that holds the row of tabs and the toolbar; the views fill the rest.
constexpr int kBandHeight = 360;

constexpr int kButtonSave = 2;
constexpr int kButtonCopy = 4;
constexpr int kButtonCopyAll = 5;
constexpr int kButtonExit = 7;

constexpr int kSourceTab = 0;  // the tab strip's tab 1
constexpr int kPreviewTab = 1; // its tab 2

// Flags of the save dialog: only existing folders, keep the working directory, no read-only
// box, ask before replacing a file.
constexpr std::int32_t kSaveFlags = OpenSaveDlg::kPathMustExist | OpenSaveDlg::kNoChangeDir |
                                    OpenSaveDlg::kHideReadOnly | OpenSaveDlg::kOverwritePrompt;
static_assert(kSaveFlags == 2062);

// A toolbar picture: the desktop theme's icon when there is one, our own drawing otherwise
// (a bare X server or the offscreen platform has no theme).
QIcon ToolbarIcon(const char* themeName, const char* fileName) {
    return QIcon::fromTheme(QString::fromLatin1(themeName),
                            QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(fileName)));
}

// Text as the editor holds it: the blocks of the document are lines, "\n" between them, and
// every other character (a no-break space too) as it was typed.
QString PlainText(QString raw) {
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

// The text with CR LF between its lines, as files of this program are written.
std::u16string FileText(const QString& text) {
    QString lines = text;
    lines.replace(u'\n', QStringLiteral("\r\n"));
    return lines.toStdU16String();
}

std::filesystem::path ToPath(const QString& fileName) {
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

QString FromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace

frmResult::frmResult(platform::SystemDialogs& dialogs, codec::CodePage codePage,
                     std::filesystem::path previewPagePath)
    : QMainWindow(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      m_dialogs(dialogs), m_codePage(std::move(codePage)),
      m_previewPagePath(std::move(previewPagePath)), m_client(new QWidget(this)) {
    setWindowTitle(QStringLiteral("結果"));
    // The same face as the other windows, so captions and the source read alike.
    setFont(platform::window::InterfaceFont(9));
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(m_client);

    // Created from the bottom of the stacking order to the top: the views lie over the tab
    // strip's body and the lower edge of the toolbar, and the cancel button lies under all.
    cmdExit = new QPushButton(m_client);
    cmdExit->setGeometry(twips::Rect(1080, 1560, 1215, 495));
    cmdExit->setFocusPolicy(Qt::NoFocus);
    cmdExit->hide();
    connect(cmdExit, &QPushButton::clicked, this, &frmResult::closeWindow);
    // Escape presses the cancel button wherever the focus is in the window.
    auto* escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    connect(escape, &QAction::triggered, cmdExit, &QPushButton::click);
    addAction(escape);

    // Only the row of tabs, down to the views: the strip has no body of its own to show, the
    // views lie where it would be.
    tsrMain = new QTabBar(m_client);
    tsrMain->setDrawBase(false);
    tsrMain->setExpanding(false);
    tsrMain->setGeometry(twips::Rect(0, 20, 4815, kBandHeight - 20));

    tbrMain = new QToolBar(m_client);
    tbrMain->setGeometry(twips::Rect(1920, 0, 4155, 390));

    txtResult = new QPlainTextEdit(m_client);
    txtResult->setGeometry(twips::Rect(0, kBandHeight, 4695, 2415));
    txtResult->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    wbsResult = new platform::PreviewView(FromPath(m_previewPagePath),
                                          platform::WebCharsetName(m_codePage.name()), m_client);
    wbsResult->setGeometry(twips::Rect(0, kBandHeight, 4695, 2535));

    mnuFile = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    mnuFileSub[1] = mnuFile->addAction(QStringLiteral("ソースの保存(&S)"));
    mnuFileSub[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSub[2] = mnuFile->addSeparator();
    mnuFileSub[3] = mnuFile->addAction(QStringLiteral("閉じる(&C)"));
    mnuEdit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    mnuEditSub[1] = mnuEdit->addAction(QStringLiteral("コピー(&C)"));
    mnuEditSub[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditSub[2] = mnuEdit->addAction(QStringLiteral("すべてコピー(&A)"));
    connect(mnuFileSub[1], &QAction::triggered, this, &frmResult::saveSource);
    connect(mnuFileSub[3], &QAction::triggered, this, &frmResult::closeWindow);
    connect(mnuEditSub[1], &QAction::triggered, this, &frmResult::copySelection);
    connect(mnuEditSub[2], &QAction::triggered, this, &frmResult::copyAll);

    resize(twips::Size(kClientWidth, kClientHeight) + QSize(0, menuBar()->sizeHint().height()));
    m_client->installEventFilter(this);

    centreOnScreen();
    wbsResult->hide();
    SetupToolbar();
    tsrMain->addTab(QStringLiteral("ソース"));
    tsrMain->addTab(QStringLiteral("表示"));
    tsrMain->setTabToolTip(kSourceTab, QStringLiteral("出力結果のソースを表示します"));
    tsrMain->setTabToolTip(kPreviewTab, QStringLiteral("プレビューを表示します"));
    tsrMain->setCurrentIndex(kSourceTab);
    connect(tsrMain, &QTabBar::currentChanged, this, &frmResult::onTabSelected);
    txtResult->setFocus();
}

frmResult::~frmResult() {
    // Nothing to report when the page was never written or cannot be deleted.
    std::error_code ignored;
    std::filesystem::remove(m_previewPagePath, ignored);
}

void frmResult::SetupToolbar() {
    struct Button {
        const char* key;
        const char* themeIcon;
        const char* drawing;
        const char16_t* tooltip;
    };
    // Indexed by button; the separators have no key here.
    const Button buttons[] = {
        {},
        {"SAVE", "document-save", "save.png", u"ソースの保存"},
        {},
        {"COPY", "edit-copy", "copy.png", u"コピー"},
        {"COPYALL", "edit-select-all", "copyall.png", u"すべてコピー"},
        {},
        {"EXIT", "application-exit", "exit.png", u"閉じる"},
    };
    // Pictures only, flat buttons, and a bar that stays where it is and never wraps.
    tbrMain->setIconSize(QSize(16, 16));
    tbrMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbrMain->setMovable(false);
    tbrMain->setFloatable(false);
    int index = 1;
    for (const Button& button : buttons) {
        QAction* action;
        if (button.key == nullptr) {
            action = tbrMain->addSeparator();
        } else {
            action = tbrMain->addAction(ToolbarIcon(button.themeIcon, button.drawing), QString());
            action->setObjectName(QString::fromLatin1(button.key));
            action->setToolTip(QString::fromUtf16(button.tooltip));
        }
        action->setData(index++);
    }
    connect(tbrMain, &QToolBar::actionTriggered, this,
            [this](QAction* action) { onToolbarButton(action->data().toInt()); });
}

QAction* frmResult::toolbarButton(int index) const {
    const QList<QAction*> actions = tbrMain->actions();
    return index >= 1 && index <= actions.size() ? actions[index - 1] : nullptr;
}

void frmResult::onToolbarButton(int index) {
    switch (index) {
    case kButtonSave:
        saveSource();
        break;
    case kButtonCopy:
        copySelection();
        break;
    case kButtonCopyAll:
        copyAll();
        break;
    case kButtonExit:
        closeWindow();
        break;
    default: // a separator
        break;
    }
}

void frmResult::centreOnScreen() {
    // Worked out in twips in single precision, from the outer size the window has before it
    // is shown.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    const float top = (static_cast<float>(twips::FromPixels(area.height())) -
                       static_cast<float>(twips::FromPixels(outer.height()))) /
                      2;
    const float left = (static_cast<float>(twips::FromPixels(area.width())) -
                        static_cast<float>(twips::FromPixels(outer.width()))) /
                       2;
    move(area.topLeft() + QPoint(twips::ToPixels(left), twips::ToPixels(top)));
}

void frmResult::layoutViews() {
    // The views fill the client area below the band; a client area lower than the band
    // leaves their heights as they were, while their widths still follow.
    const int width = twips::FromPixels(m_client->width());
    const int height = twips::FromPixels(m_client->height()) - kBandHeight;
    for (QWidget* view : {static_cast<QWidget*>(txtResult), static_cast<QWidget*>(wbsResult)}) {
        const int viewHeight = height >= 0 ? height : twips::FromPixels(view->height());
        view->resize(twips::Size(width, viewHeight));
    }
}

bool frmResult::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize)
        layoutViews();
    return QMainWindow::eventFilter(watched, event);
}

void frmResult::onTabSelected(int index) {
    if (index == kSourceTab) {
        txtResult->show();
        wbsResult->hide();
        setSourceOnlyEnabled(true);
    } else if (index == kPreviewTab) {
        txtResult->hide();
        wbsResult->show();
        MakeVEWFile();
        navigate(FromPath(m_previewPagePath));
        setSourceOnlyEnabled(false);
    }
}

void frmResult::setSourceOnlyEnabled(bool enabled) {
    for (QAction* item :
         {toolbarButton(kButtonSave), toolbarButton(kButtonCopy), toolbarButton(kButtonCopyAll),
          mnuFileSub[1], mnuEditSub[1], mnuEditSub[2]})
        item->setEnabled(enabled);
}

QString frmResult::sourceText() const {
    return PlainText(txtResult->document()->toRawText());
}

void frmResult::setSourceText(const QString& text) {
    txtResult->setPlainText(text);
}

void frmResult::MakeVEWFile() {
    std::u16string page = u"<HTML><HEAD><TITLE>プレビュー</TITLE></HEAD>\r\n"
                          u"<BODY>\r\n"
                          u"\r\n";
    page += FileText(sourceText());
    page += u"\r\n"
            u"\r\n"
            u"</BODY></HTML>\r\n";
    files::WriteFileAtomically(m_previewPagePath, m_codePage.Encode(page),
                               files::LinkAtTarget::Replace);
}

void frmResult::navigate(const QString& path) {
    wbsResult->navigate(path);
}

void frmResult::showResult() {
    show();
    raise();
    activateWindow();
}

void frmResult::saveSource() {
    OpenSaveDlg::SaveDialogRequest request;
    request.DialogTitle = QStringLiteral("結果を保存");
    request.Filter = QStringLiteral("テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*");
    request.Flags = kSaveFlags;
    if (!OpenSaveDlg::ShowSaveDialog(this, request, m_dialogs))
        return;
    // Read only now: the file gets what the source view holds when the dialog has closed.
    // A failed write (a read-only file, a folder, a full disk) leaves an existing file whole
    // and is reported to nobody.
    files::WriteFileAtomically(ToPath(request.FileName),
                               m_codePage.Encode(FileText(sourceText()) + u"\r\n"));
}

void frmResult::copySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The selection of the control with the focus; a control without a text selection (the
    // tab strip) copies as an empty selection does.
    QString selection;
    if (focusWidget() == txtResult)
        selection = PlainText(txtResult->textCursor().selectedText());
    clipboard->setText(selection);
}

void frmResult::copyAll() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(sourceText());
}

void frmResult::closeWindow() {
    hide();
}

} // namespace kirumeo::ui
