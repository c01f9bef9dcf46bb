#include "ui/resultwindow.h"

#include "platform/previewview.h"
#include "platform/savedialog.h"
#include "platform/systemdialogs.h"
#include "platform/twips.h"
#include "platform/windowfont.h"
#include "settings/atomicfile.h"
#include "ui/targetpreview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace kirumeo::ui {
namespace {

namespace twips = platform::twips;

// Design geometry in twips, relative to the client area (below the menu bar).
constexpr int kClientWidth = 6195;
constexpr int kClientHeight = 4035;
// The band at the top that holds the row of tabs and the toolbar; the views fill the rest.
constexpr int kBandHeight = 360;

constexpr int kSourceTab = 0;  // the tab strip's tab 1
constexpr int kPreviewTab = 1; // its tab 2

// Flags of the save dialog: only existing folders, keep the working directory, no read-only
// box, ask before replacing a file.
constexpr std::int32_t kSaveFlags = platform::kPathMustExist | platform::kNoChangeDir |
                                    platform::kHideReadOnly | platform::kOverwritePrompt;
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

// Why the file at `path` could not be written, in a few words for the message box.
QString WriteFailureReason(int error, const std::filesystem::path& path) {
    // A folder that is there and still answers "no such file" takes no new files (/proc,
    // /sys and the like).
    std::error_code ignored;
    if ((error == ENOENT || error == ENOTDIR) &&
        std::filesystem::is_directory(path.parent_path(), ignored))
        return QCoreApplication::translate("kirumeo::ui::ResultWindow",
                                           "このフォルダには新しいファイルを作れません。");
    switch (error) {
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("kirumeo::ui::ResultWindow",
                                           "書き込みが許可されていません。");
    case EISDIR:
        return QCoreApplication::translate("kirumeo::ui::ResultWindow",
                                           "同じ名前のフォルダがあります。");
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("kirumeo::ui::ResultWindow",
                                           "保存先のフォルダが見つかりません。");
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("kirumeo::ui::ResultWindow",
                                           "ディスクの空き容量が足りません。");
    case EROFS:
        return QCoreApplication::translate("kirumeo::ui::ResultWindow", "読み取り専用の場所です。");
    default:
        return QStringLiteral("%1 (%2)")
            .arg(QString::fromLocal8Bit(std::strerror(error)))
            .arg(error);
    }
}

QString FromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace

ResultWindow::ResultWindow(platform::SystemDialogs& dialogs, settings::CodePage codePage,
                           std::filesystem::path previewPagePath)
    : QMainWindow(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      m_dialogs(dialogs), m_codePage(std::move(codePage)),
      m_previewPagePath(std::move(previewPagePath)), m_client(new QWidget(this)) {
    setWindowTitle(tr("結果"));
    // The same face as the other windows, so captions and the source read alike.
    setFont(platform::window::InterfaceFont(9));
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(m_client);

    // Created from the bottom of the stacking order to the top: the views lie over the tab
    // strip's body and the lower edge of the toolbar, and the cancel button lies under all.
    m_escapeButton = new QPushButton(m_client);
    m_escapeButton->setGeometry(twips::Rect(1080, 1560, 1215, 495));
    m_escapeButton->setFocusPolicy(Qt::NoFocus);
    m_escapeButton->hide();
    m_escapeButton->setAccessibleName(tr("閉じる"));
    connect(m_escapeButton, &QPushButton::clicked, this, &ResultWindow::closeWindow);
    // Escape presses the cancel button wherever the focus is in the window.
    auto* escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    connect(escape, &QAction::triggered, m_escapeButton, &QPushButton::click);
    addAction(escape);

    // Only the row of tabs, down to the views: the strip has no body of its own to show, the
    // views lie where it would be.
    m_tabBar = new QTabBar(m_client);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setGeometry(twips::Rect(0, 20, 4815, kBandHeight - 20));

    m_toolbar = new QToolBar(m_client);
    m_toolbar->setGeometry(twips::Rect(1920, 0, 4155, 390));

    m_sourceView = new QPlainTextEdit(m_client);
    m_sourceView->setAccessibleName(tr("ソース"));
    m_sourceView->setAccessibleDescription(tr("出力したタグ"));
    m_sourceView->setGeometry(twips::Rect(0, kBandHeight, 4695, 2415));
    m_sourceView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_sourceView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sourceView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The browser view comes from its module, loaded with the first result window; without
    // the module it is a short message, and the source tab works as ever.
    m_previewView = platform::CreatePreviewView(
        FromPath(m_previewPagePath), platform::WebCharsetName(m_codePage.name()), m_client);
    m_previewView->widget()->setGeometry(twips::Rect(0, kBandHeight, 4695, 2535));
    // Markup that is not HTML is painted by our own view in its target's look instead.
    m_targetPreview = new TargetPreview(m_client);
    m_targetPreview->setGeometry(twips::Rect(0, kBandHeight, 4695, 2535));
    m_targetPreview->hide();
    // Over the preview while the text's colours are too close to its white page to be seen.
    m_lowContrastNotice = new QLabel(
        tr("文字の色が白に近いため、白い背景のプレビューではほとんど見えません。"), m_client);
    m_lowContrastNotice->setObjectName(QStringLiteral("lowContrastNotice"));
    m_lowContrastNotice->setWordWrap(true);
    m_lowContrastNotice->setAutoFillBackground(true);
    m_lowContrastNotice->setBackgroundRole(QPalette::ToolTipBase);
    m_lowContrastNotice->setForegroundRole(QPalette::ToolTipText);
    m_lowContrastNotice->setMargin(3);
    m_lowContrastNotice->hide();

    // The commands, each shared by its menu item and its toolbar button. The toolbar shows
    // the picture and the tooltip; the menu shows the caption without a picture.
    const auto makeAction = [this](const QString& caption, const char* objectName,
                                   const char* themeIcon, const char* drawing,
                                   const QString& tooltip) {
        auto* action = new QAction(ToolbarIcon(themeIcon, drawing), caption, this);
        action->setObjectName(QString::fromLatin1(objectName));
        action->setToolTip(tooltip);
        action->setIconVisibleInMenu(false);
        return action;
    };
    m_saveAction =
        makeAction(tr("ソースの保存(&S)"), "SAVE", "document-save", "save.png", tr("ソースの保存"));
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_closeAction =
        makeAction(tr("閉じる(&C)"), "EXIT", "application-exit", "exit.png", tr("閉じる"));
    m_copyAction = makeAction(tr("コピー(&C)"), "COPY", "edit-copy", "copy.png", tr("コピー"));
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_copyAllAction = makeAction(tr("すべてコピー(&A)"), "COPYALL", "edit-select-all",
                                 "copyall.png", tr("すべてコピー"));
    connect(m_saveAction, &QAction::triggered, this, &ResultWindow::saveSource);
    connect(m_closeAction, &QAction::triggered, this, &ResultWindow::closeWindow);
    connect(m_copyAction, &QAction::triggered, this, &ResultWindow::copySelection);
    connect(m_copyAllAction, &QAction::triggered, this, &ResultWindow::copyAll);

    m_fileMenu = menuBar()->addMenu(tr("ファイル(&F)"));
    m_fileMenu->addAction(m_saveAction);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_closeAction);
    m_editMenu = menuBar()->addMenu(tr("編集(&E)"));
    m_editMenu->addAction(m_copyAction);
    m_editMenu->addAction(m_copyAllAction);
    const std::pair<QObject*, const char*> named[] = {
        {m_sourceView, "sourceView"},
        {m_toolbar, "toolbar"},
        {m_tabBar, "tabBar"},
        {m_escapeButton, "escapeButton"},
        {m_fileMenu, "fileMenu"},
        {m_editMenu, "editMenu"},
        {m_previewView->widget(), "previewView"},
        {m_targetPreview, "targetPreview"},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QString::fromLatin1(name));

    resize(twips::Size(kClientWidth, kClientHeight) + QSize(0, menuBar()->sizeHint().height()));
    m_client->installEventFilter(this);

    centreOnScreen();
    m_previewView->widget()->hide();
    createToolbar();
    m_tabBar->addTab(tr("ソース"));
    m_tabBar->addTab(tr("表示"));
    m_tabBar->setTabToolTip(kSourceTab, tr("出力結果のソースを表示します"));
    m_tabBar->setTabToolTip(kPreviewTab, tr("プレビューを表示します"));
    m_tabBar->setCurrentIndex(kSourceTab);
    connect(m_tabBar, &QTabBar::currentChanged, this, &ResultWindow::onTabSelected);
    m_sourceView->setFocus();
}

ResultWindow::~ResultWindow() {
    // Nothing to report when the page was never written or cannot be deleted.
    std::error_code ignored;
    std::filesystem::remove(m_previewPagePath, ignored);
}

void ResultWindow::createToolbar() {
    // Pictures only, flat buttons, and a bar that stays where it is and never wraps.
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_saveAction);
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_copyAction);
    m_toolbar->addAction(m_copyAllAction);
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_closeAction);
    // The toolbar's own button for what does not fit has no text of its own.
    for (QToolButton* button : m_toolbar->findChildren<QToolButton*>())
        if (button->objectName() == QStringLiteral("qt_toolbar_ext_button"))
            button->setAccessibleName(tr("ほかのボタン"));
}

void ResultWindow::centreOnScreen() {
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

void ResultWindow::layoutViews() {
    // The views fill the client area below the band; a client area lower than the band
    // leaves their heights as they were, while their widths still follow.
    const int width = twips::FromPixels(m_client->width());
    const int height = twips::FromPixels(m_client->height()) - kBandHeight;
    for (QWidget* view : {static_cast<QWidget*>(m_sourceView), m_previewView->widget(),
                          static_cast<QWidget*>(m_targetPreview)}) {
        const int viewHeight = height >= 0 ? height : twips::FromPixels(view->height());
        view->resize(twips::Size(width, viewHeight));
    }
    // The notice lies across the top of the preview.
    m_lowContrastNotice->setGeometry(
        m_previewView->widget()->x(), m_previewView->widget()->y(),
        m_previewView->widget()->width(),
        m_lowContrastNotice->heightForWidth(m_previewView->widget()->width()));
}

void ResultWindow::setLowContrastNotice(bool shown) {
    m_lowContrast = shown;
    m_lowContrastNotice->setVisible(shown && m_previewView->widget()->isVisibleTo(this));
    m_lowContrastNotice->raise();
}

bool ResultWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize)
        layoutViews();
    return QMainWindow::eventFilter(watched, event);
}

void ResultWindow::onTabSelected(int index) {
    if (index == kSourceTab) {
        m_sourceView->show();
        m_previewView->widget()->hide();
        m_targetPreview->hide();
        m_lowContrastNotice->hide();
        setSourceOnlyEnabled(true);
    } else if (index == kPreviewTab && !m_htmlMarkup) {
        m_sourceView->hide();
        m_targetPreview->setMarkup(sourceText(), m_markupFormat);
        m_targetPreview->show();
        setSourceOnlyEnabled(false);
    } else if (index == kPreviewTab) {
        m_sourceView->hide();
        m_previewView->widget()->show();
        setLowContrastNotice(m_lowContrast);
        writePreviewPage();
        loadPreviewPage();
        setSourceOnlyEnabled(false);
    }
}

void ResultWindow::setMarkupFormat(core::MarkupFormat format) {
    const bool html = core::IsHtmlFormat(format);
    m_htmlMarkup = html;
    m_markupFormat = format;
    // Markup of the other formats goes to the source first; the preview tab paints it when
    // it is chosen.
    if (!html && m_tabBar->currentIndex() == kPreviewTab)
        m_tabBar->setCurrentIndex(kSourceTab);
    m_tabBar->setTabToolTip(kPreviewTab, html ? tr("プレビューを表示します")
                                              : tr("出力先での見え方を表示します"));
}

void ResultWindow::setSourceOnlyEnabled(bool enabled) {
    for (QAction* action : {m_saveAction, m_copyAction, m_copyAllAction})
        action->setEnabled(enabled);
}

QString ResultWindow::sourceText() const {
    return PlainText(m_sourceView->document()->toRawText());
}

void ResultWindow::setSourceText(const QString& text) {
    // Emptied first: replacing a long line with another in place takes about twice as long as
    // filling an empty view (0.6 s against 0.34 s for a line of 983k characters), and the
    // result is the same, the cursor at the start and no undo steps.
    m_sourceView->clear();
    m_sourceView->setPlainText(text);
}

void ResultWindow::writePreviewPage() {
    if (!m_htmlMarkup)
        return;
    std::u16string page = u"<HTML><HEAD><TITLE>プレビュー</TITLE></HEAD>\r\n"
                          u"<BODY>\r\n"
                          u"\r\n";
    page += FileText(sourceText());
    page += u"\r\n"
            u"\r\n"
            u"</BODY></HTML>\r\n";
    settings::WriteFileAtomically(m_previewPagePath, m_codePage.Encode(page),
                                  settings::LinkAtTarget::Replace);
}

void ResultWindow::loadPreviewPage() {
    if (!m_htmlMarkup)
        return;
    m_previewView->navigate(FromPath(m_previewPagePath));
}

void ResultWindow::showResult() {
    show();
    raise();
    activateWindow();
}

void ResultWindow::saveSource() {
    platform::SaveDialogRequest request;
    request.DialogTitle = tr("結果を保存");
    request.Filter = tr("テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*");
    request.Flags = kSaveFlags;
    if (!platform::showSaveDialog(this, request, m_dialogs))
        return;
    // Read only now: the file gets what the source view holds when the dialog has closed.
    // A failed write (a read-only file, a folder, a full disk) leaves an existing file whole;
    // the box says which file and why.
    errno = 0;
    const std::filesystem::path target = ToPath(request.FileName);
    if (settings::WriteFileAtomically(target, m_codePage.Encode(FileText(sourceText()) + u"\r\n")))
        return;
    const int error = errno != 0 ? errno : EIO;
    m_dialogs.showMessage(
        this,
        tr("「%1」を保存できませんでした。\n%2")
            .arg(QDir::toNativeSeparators(request.FileName), WriteFailureReason(error, target)),
        tr("保存できません"), platform::MessageIcon::Warning);
}

void ResultWindow::copySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The selection of the control with the focus; a control without a text selection (the
    // tab strip) copies as an empty selection does.
    QString selection;
    if (focusWidget() == m_sourceView)
        selection = PlainText(m_sourceView->textCursor().selectedText());
    clipboard->setText(selection);
}

void ResultWindow::copyAll() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(sourceText());
}

void ResultWindow::closeWindow() {
    hide();
}

} // namespace kirumeo::ui
