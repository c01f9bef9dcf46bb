#include "guitestmain.h"
#include "platform/qtsystemdialogs.h"
#include "whenevents.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using kirumeo::platform::QtSystemDialogs;
using kirumeo::platform::SaveFileDialogOptions;

namespace {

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
        QString selectedFilter;
        const EventStep answering = WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            nameFilters = dialog.nameFilters();
            selectedFilter = dialog.selectedNameFilter();
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("out"));
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        });
        QtSystemDialogs dialogs;
        const auto chosen = dialogs.chooseSaveFile(nullptr, ResultWindowOptions(dir.path()));
        QCOMPARE(title, QStringLiteral("結果を保存"));
        // "*.*" matches every file, also one without a dot, as the description promises.
        QCOMPARE(nameFilters, (QStringList{QStringLiteral("テキストファイル(*.txt)"),
                                           QStringLiteral("すべてのファイル(*.*) (*)")}));
        QCOMPARE(selectedFilter, nameFilters.constFirst());
        // Typed without an extension, the name stays as typed.
        QCOMPARE(chosen, std::optional(dir.filePath(QStringLiteral("out"))));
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
        const EventStep answering = WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
            // A question over the dialog, expected or not, is answered and recorded.
            const EventStep answeringQuestion = WhenModalOpens<QMessageBox>(
                [&](QMessageBox& message) {
                    asked = message.text();
                    ClickButton(&message, answer);
                },
                &dialog);
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
            // A refused name leaves the dialog open; the user then cancels.
            if (dialog.isVisible())
                dialog.reject();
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
