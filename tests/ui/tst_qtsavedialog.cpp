#include "guitestmain.h"
#include "platform/qtsystemdialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using kirumeo::platform::QtSystemDialogs;
using kirumeo::platform::SaveFileDialogOptions;

namespace {

// Runs `step` from the event loop on the next modal window other than `current` that opens.
void WhenModalOpens(std::function<void(QWidget*)> step, QWidget* current = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, current, step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == current)
            return;
        timer->stop();
        timer->deleteLater();
        step(modal);
    });
    timer->start();
}

void ClickButton(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + text));
}

SaveFileDialogOptions ResultWindowOptions(const QString& folder) {
    SaveFileDialogOptions options;
    options.title = QStringLiteral("結果を保存");
    options.filters = {{QStringLiteral("テキストファイル(*.txt)"), QStringLiteral("*.txt")},
                       {QStringLiteral("すべてのファイル(*.*)"), QStringLiteral("*.*")}};
    options.initialDir = folder;
    options.overwritePrompt = true;
    options.pathMustExist = true;
    return options;
}

} // namespace

class TestQtSaveDialog final : public QObject {
    Q_OBJECT

private slots:
    void dialogAsAsked() {
        QTemporaryDir dir;
        QString title;
        QStringList nameFilters;
        int selectedFilter = -1;
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            title = dialog->windowTitle();
            nameFilters = dialog->nameFilters();
            selectedFilter =
                dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentIndex();
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("out"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        });
        QtSystemDialogs dialogs;
        const auto chosen = dialogs.chooseSaveFile(nullptr, ResultWindowOptions(dir.path()));
        QCOMPARE(title, QStringLiteral("結果を保存"));
        // The patterns follow each description in parentheses of their own, which the dialog
        // does not show (filtersShowTheirDescriptions); "*.*" matches every file, also one
        // without a dot, as the description promises.
        QCOMPARE(nameFilters, (QStringList{QStringLiteral("テキストファイル(*.txt) (*.txt)"),
                                           QStringLiteral("すべてのファイル(*.*) (*)")}));
        QCOMPARE(selectedFilter, 0);
        // Typed without an extension, the name stays as typed.
        QCOMPARE(chosen, std::optional(dir.filePath(QStringLiteral("out"))));
    }

    void filtersShowTheirDescriptions_data() {
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<int>("chosen");         // the filter the user picks in the list
        QTest::addColumn<QStringList>("listed"); // the files the dialog then shows

        const QStringList resultWindow{QStringLiteral("テキストファイル(*.txt)"),
                                       QStringLiteral("すべてのファイル(*.*)")};
        const QStringList resultPatterns{QStringLiteral("*.txt"), QStringLiteral("*.*")};
        QTest::addRow("text files")
            << resultWindow << resultPatterns << 0 << QStringList{QStringLiteral("a.txt")};
        QTest::addRow("all files, also without a dot")
            << resultWindow << resultPatterns << 1
            << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.html"),
                           QStringLiteral("noext")};
        // A description that names no pattern, and one that names another, still filter by
        // the pattern given.
        QTest::addRow("description without a pattern, two patterns")
            << QStringList{QStringLiteral("Web pages")}
            << QStringList{QStringLiteral("*.htm;*.html")} << 0
            << QStringList{QStringLiteral("b.html")};
        QTest::addRow("description naming another pattern")
            << QStringList{QStringLiteral("Pages (*.htm)")} << QStringList{QStringLiteral("*.html")}
            << 0 << QStringList{QStringLiteral("b.html")};
    }

    // What the user sees in the file-type list and in the file list.
    void filtersShowTheirDescriptions() {
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, patterns);
        QFETCH(int, chosen);
        QFETCH(QStringList, listed);
        QTemporaryDir dir;
        for (const char* name : {"a.txt", "b.html", "noext"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SaveFileDialogOptions options = ResultWindowOptions(dir.path());
        options.filters.clear();
        for (qsizetype i = 0; i < descriptions.size(); ++i)
            options.filters.append({descriptions[i], patterns[i]});
        options.selectedFilter = chosen;

        QStringList shown;
        int preselected = -1;
        QStringList files;
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types != nullptr);
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
            preselected = types->currentIndex();
            types->setCurrentIndex(chosen);
            emit types->activated(chosen);
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            QVERIFY(view != nullptr);
            const auto listedNow = [&] {
                QStringList names;
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row)
                    names << view->model()->index(row, 0, root).data().toString();
                names.sort();
                return names;
            };
            // The folder is read in the background.
            QTRY_COMPARE(listedNow(), listed);
            files = listedNow();
            dialog->reject();
        });
        QtSystemDialogs dialogs;
        QCOMPARE(dialogs.chooseSaveFile(nullptr, options), std::nullopt);
        QCOMPARE(shown, descriptions);
        QCOMPARE(preselected, chosen);
        QCOMPARE(files, listed);
    }

    void refusals_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("answer");   // the button pressed in the question, if one opens
        QTest::addColumn<QString>("question"); // what the question says; empty: none opens
        QTest::addColumn<bool>("accepted");
        QTest::addRow("missing folder")
            << QStringLiteral("missing/out.txt") << false << QStringLiteral("OK")
            << QStringLiteral("このフォルダーは存在しません。") << false;
        QTest::addRow("existing file, keep it")
            << QStringLiteral("old.txt") << true << QStringLiteral("いいえ(&N)")
            << QStringLiteral("old.txt は既に存在します。\n上書きしますか?") << false;
        QTest::addRow("existing file, replace it")
            << QStringLiteral("old.txt") << true << QStringLiteral("はい(&Y)")
            << QStringLiteral("old.txt は既に存在します。\n上書きしますか?") << true;
        QTest::addRow("new file") << QStringLiteral("new.txt") << false << QString() << QString()
                                  << true;
    }

    void refusals() {
        QFETCH(QString, typed);
        QFETCH(bool, existing);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        if (existing) {
            QFile file(dir.filePath(typed));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString asked;
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            if (!question.isEmpty()) {
                WhenModalOpens(
                    [&](QWidget* box) {
                        auto* message = qobject_cast<QMessageBox*>(box);
                        QVERIFY(message != nullptr);
                        asked = message->text();
                        ClickButton(message, answer);
                    },
                    dialog);
            }
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
            // A refused name leaves the dialog open; the user then cancels.
            if (dialog->isVisible())
                dialog->reject();
        });
        QtSystemDialogs dialogs;
        const auto chosen = dialogs.chooseSaveFile(nullptr, ResultWindowOptions(dir.path()));
        QVERIFY2(asked.contains(question), qPrintable(asked));
        QCOMPARE(asked.isEmpty(), question.isEmpty());
        QCOMPARE(chosen.has_value(), accepted);
        if (accepted)
            QCOMPARE(*chosen, dir.filePath(typed));
    }
};

KIRUMEO_GUI_TEST_MAIN(TestQtSaveDialog)

#include "tst_qtsavedialog.moc"
