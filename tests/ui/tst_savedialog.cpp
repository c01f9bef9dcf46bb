/*
 * Checks how a save-dialog request is prepared, shown and filled in again, without opening a real
 * dialog. A test slot with a matching _data slot runs once per table row. Apart from the
 * NUL-trimming test, each run queues one answer in a fresh ScriptedDialogs, fills a
 * SaveDialogRequest and passes both to showSaveDialog. The checks then cover two sides: what the
 * recorded call in saveCalls asked for, and what the request holds afterwards. The answer has to
 * be queued before the call, and no state passes from one row to the next.
 */
#include "guitestmain.h"
#include "platform/savedialog.h"
#include "scripteddialogs.h"

#include <QTest>

using kirumeo::platform::SaveDialogRequest;
using kirumeo::platform::showSaveDialog;
using kirumeo::platform::trimAtNul;

namespace {

// Four pieces separated by '|', alternating description and pattern, so two complete filters.
const QString kTwoFilters =
    QStringLiteral("テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*");

// QString stores its length and treats NUL as an ordinary character, so Nuls(260) really has size
// 260 and is not an empty string.
QString Nuls(int count) {
    return QString(count, QChar(u'\0'));
}

} // namespace

// Test columns hold their values through Qt's metatype system, and the outputs table has a column
// of this type. The macro specializes a Qt template, so it must stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestSaveDialog final : public QObject {
    Q_OBJECT

private slots:
    void cutsAtNul_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("no NUL") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::addRow("NUL inside")
            << QStringLiteral("ab") + Nuls(1) + QStringLiteral("cd") << QStringLiteral("ab");
        // Nothing precedes the NUL, so the result is empty and the "x" after it is lost.
        QTest::addRow("NUL first") << Nuls(1) + QStringLiteral("x") << QString();
        QTest::addRow("buffer of NULs") << Nuls(260) << QString();
    }

    void cutsAtNul() {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        // Null and empty QStrings compare equal here, so rows expecting QString() accept either.
        QCOMPARE(trimAtNul(text), trimmed);
    }

    // The fields the call adjusts in place, and what the dialog is asked for with them.
    void adjustments_data() {
        QTest::addColumn<QString>("defaultExt");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("maxFileSize");
        QTest::addColumn<QString>("expectedExt");
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<int>("expectedMaxFileSize");
        // Expected whenever the request arrives with an empty title.
        const QString defaultTitle = QStringLiteral("名前を付けて保存");
        QTest::addRow("leading dot removed") << QStringLiteral(".txt") << QString() << 260
                                             << QStringLiteral("txt") << defaultTitle << 260;
        // Stripping happens once and is not repeated: "..txt" becomes ".txt", not "txt".
        QTest::addRow("only one dot removed") << QStringLiteral("..txt") << QString() << 260
                                              << QStringLiteral(".txt") << defaultTitle << 260;
        QTest::addRow("extension without dot kept") << QStringLiteral("txt") << QString() << 260
                                                    << QStringLiteral("txt") << defaultTitle << 260;
        QTest::addRow("lone dot becomes none")
            << QStringLiteral(".") << QString() << 260 << QString() << defaultTitle << 260;
        QTest::addRow("title kept") << QString() << QStringLiteral("結果を保存") << 260 << QString()
                                    << QStringLiteral("結果を保存") << 260;
        // Sizes from 1 to 32768 are kept and anything outside becomes 260. The rows test both
        // edges: 0 and 32769 are replaced, while 1 and 32768 stay.
        QTest::addRow("size 0") << QString() << QString() << 0 << QString() << defaultTitle << 260;
        QTest::addRow("size -5") << QString() << QString() << -5 << QString() << defaultTitle
                                 << 260;
        QTest::addRow("size 40000")
            << QString() << QString() << 40000 << QString() << defaultTitle << 260;
        QTest::addRow("size 32769")
            << QString() << QString() << 32769 << QString() << defaultTitle << 260;
        QTest::addRow("size 1 kept")
            << QString() << QString() << 1 << QString() << defaultTitle << 1;
        QTest::addRow("size 32768 kept")
            << QString() << QString() << 32768 << QString() << defaultTitle << 32768;
    }

    void adjustments() {
        QFETCH(QString, defaultExt);
        QFETCH(QString, title);
        QFETCH(int, maxFileSize);
        QFETCH(QString, expectedExt);
        QFETCH(QString, expectedTitle);
        QFETCH(int, expectedMaxFileSize);
        ScriptedDialogs dialogs;
        // An empty optional plays the user cancelling. That is enough here, because the
        // adjustments are expected in the request even when no file is chosen.
        dialogs.queueSaveFile(std::nullopt);
        SaveDialogRequest request;
        request.DefaultExt = defaultExt;
        request.DialogTitle = title;
        request.MaxFileSize = maxFileSize;
        QVERIFY(!showSaveDialog(nullptr, request, dialogs));
        QCOMPARE(request.DefaultExt, expectedExt);
        QCOMPARE(request.DialogTitle, expectedTitle);
        QCOMPARE(request.MaxFileSize, expectedMaxFileSize);
        // A failed QCOMPARE returns from the test function, so this check also protects the
        // saveCalls[0] accesses below from an empty list.
        QCOMPARE(dialogs.saveCalls.size(), std::size_t{1});
        // The same expected value is compared with the request and with the recorded call, so the
        // dialog must receive the adjusted extension and not the caller's original one.
        QCOMPARE(dialogs.saveCalls[0].defaultSuffix, expectedExt);
        QCOMPARE(dialogs.saveCalls[0].title, expectedTitle);
    }

    void filters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<int>("selected"); // 0-based; -1: the dialog takes the first
        const QStringList two{QStringLiteral("テキストファイル(*.txt)"), QStringLiteral("*.txt"),
                              QStringLiteral("すべてのファイル(*.*)"), QStringLiteral("*.*")};
        // FilterIndex counts from 1 and the recorded selection from 0, so 1 gives 0 and 2 gives 1.
        // With two filters, the indexes 0, 3 and -1 match none and give -1.
        QTest::addRow("two filters, index 1") << kTwoFilters << 1 << two << 0;
        QTest::addRow("two filters, index 2") << kTwoFilters << 2 << two << 1;
        QTest::addRow("two filters, index 0") << kTwoFilters << 0 << two << -1;
        QTest::addRow("two filters, index 3") << kTwoFilters << 3 << two << -1;
        QTest::addRow("two filters, index -1") << kTwoFilters << -1 << two << -1;
        // One piece, no complete filter: any index gives 0.
        QTest::addRow("no separator, index 1")
            << QStringLiteral("*.txt") << 1 << QStringList() << -1;
        QTest::addRow("empty filter") << QString() << 1 << QStringList() << -1;
        // Three pieces are one filter; the description left over is none.
        QTest::addRow("odd piece dropped")
            << QStringLiteral("Text|*.txt|All") << 2
            << QStringList{QStringLiteral("Text"), QStringLiteral("*.txt")} << -1;
        // Two separators make three empty pieces. The first two form a filter with empty
        // description and pattern, which index 1 selects as 0; the third is left over. Empty
        // pieces must therefore not be skipped when splitting.
        QTest::addRow("empty pieces count")
            << QStringLiteral("||") << 1 << QStringList{QString(), QString()} << 0;
    }

    void filters() {
        QFETCH(QString, filter);
        QFETCH(int, filterIndex);
        QFETCH(QStringList, pairs);
        QFETCH(int, selected);
        ScriptedDialogs dialogs;
        dialogs.queueSaveFile(std::nullopt);
        SaveDialogRequest request;
        request.Filter = filter;
        request.FilterIndex = filterIndex;
        // The result is not checked here, since only the recorded call and the untouched request
        // fields matter.
        showSaveDialog(nullptr, request, dialogs);
        QCOMPARE(ScriptedDialogs::FilterPieces(dialogs.saveCalls[0].filters), pairs);
        QCOMPARE(dialogs.saveCalls[0].selectedFilter, selected);
        // Filter and index must come back exactly as given, even when the index was out of range
        // or a piece was dropped.
        QCOMPARE(request.Filter, filter);
        QCOMPARE(request.FilterIndex, filterIndex);
    }

    void flagsAndFolder_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("overwritePrompt");
        QTest::addColumn<bool>("pathMustExist");
        // 2062 is 0x800 + 8 + 4 + 2, so it contains both bits that the rows below test one at a
        // time.
        QTest::addRow("save command's 2062") << 2062 << true << true;
        QTest::addRow("none") << 0 << false << false;
        QTest::addRow("overwrite prompt alone") << 2 << true << false;
        QTest::addRow("path must exist alone") << 0x800 << false << true;
    }

    void flagsAndFolder() {
        QFETCH(int, flags);
        QFETCH(bool, overwritePrompt);
        QFETCH(bool, pathMustExist);
        ScriptedDialogs dialogs;
        dialogs.queueSaveFile(std::nullopt);
        SaveDialogRequest request;
        request.Flags = flags;
        request.InitialDir = QStringLiteral("/tmp");
        showSaveDialog(nullptr, request, dialogs);
        QCOMPARE(dialogs.saveCalls[0].overwritePrompt, overwritePrompt);
        QCOMPARE(dialogs.saveCalls[0].pathMustExist, pathMustExist);
        QCOMPARE(dialogs.saveCalls[0].initialDir, QStringLiteral("/tmp"));
        QCOMPARE(request.Flags, flags);
    }

    // What comes back for a chosen path, a cancel, and a path the buffer cannot hold.
    void outputs_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<int>("maxFileSize");
        // For a chosen path the length of this text sets how much title comes back: "123" leaves
        // room for three characters, so "out.txt" becomes "out". An empty text gets the whole
        // title.
        QTest::addColumn<QString>("fileTitleIn");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("fileFolder");
        QTest::addColumn<QString>("fileTitle");
        // A typed variable is needed because a bare std::nullopt has its own type, which would not
        // match the column.
        const std::optional<QString> none;
        // The folder keeps its trailing slash, so folder plus title gives the full path again.
        QTest::addRow("chosen path") << std::optional(QStringLiteral("/docs/out.txt")) << 260
                                     << QString() << true << QStringLiteral("/docs/out.txt")
                                     << QStringLiteral("/docs/") << QStringLiteral("out.txt");
        QTest::addRow("double-byte folder")
            << std::optional(QStringLiteral("/home/文書/出力.txt")) << 260 << QString() << true
            << QStringLiteral("/home/文書/出力.txt") << QStringLiteral("/home/文書/")
            << QStringLiteral("出力.txt");
        // The only slash is both the root and the separator, so the folder is "/" and not empty.
        QTest::addRow("file in the root")
            << std::optional(QStringLiteral("/out")) << 260 << QString() << true
            << QStringLiteral("/out") << QStringLiteral("/") << QStringLiteral("out");
        QTest::addRow("cancel") << none << 260 << QString() << false << QString() << QString()
                                << QString();
        // The caller's title buffer is untouched by a cancel.
        QTest::addRow("cancel keeps a given title buffer")
            << none << 260 << QStringLiteral("abc") << false << QString() << QString()
            << QStringLiteral("abc");
        // A short title buffer holds the start of the title.
        QTest::addRow("short title buffer")
            << std::optional(QStringLiteral("/docs/out.txt")) << 260 << QStringLiteral("123")
            << true << QStringLiteral("/docs/out.txt") << QStringLiteral("/docs/")
            << QStringLiteral("out");
        // 13 characters and the closing NUL need a buffer of 14.
        QTest::addRow("path fits the buffer exactly")
            << std::optional(QStringLiteral("/docs/out.txt")) << 14 << QString() << true
            << QStringLiteral("/docs/out.txt") << QStringLiteral("/docs/")
            << QStringLiteral("out.txt");
        // One less than the 14 needed. The result is the same as for a cancel: false, with name
        // and folder empty, not a shortened path.
        QTest::addRow("path too long for the buffer")
            << std::optional(QStringLiteral("/docs/out.txt")) << 13 << QString() << false
            << QString() << QString() << QString();
    }

    void outputs() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(int, maxFileSize);
        QFETCH(QString, fileTitleIn);
        QFETCH(bool, confirmed);
        QFETCH(QString, fileName);
        QFETCH(QString, fileFolder);
        QFETCH(QString, fileTitle);
        ScriptedDialogs dialogs;
        dialogs.queueSaveFile(answer);
        SaveDialogRequest request;
        request.MaxFileSize = maxFileSize;
        request.FileTitle = fileTitleIn;
        // Neither is read on entry.
        request.FileName = QStringLiteral("/old/name.txt");
        // These old values also give the cancel and too-long rows their force: the empty strings
        // expected there show that the call cleared both fields.
        request.FileFolder = QStringLiteral("/old/");
        QCOMPARE(showSaveDialog(nullptr, request, dialogs), confirmed);
        QCOMPARE(request.FileName, fileName);
        QCOMPARE(request.FileFolder, fileFolder);
        QCOMPARE(request.FileTitle, fileTitle);
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc output is included below, after the full class
// definition. Qt Test finds the private slots through that generated meta-object.
KIRUMEO_GUI_TEST_MAIN(TestSaveDialog)

#include "tst_savedialog.moc"
