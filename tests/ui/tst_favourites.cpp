// The options window's length fit and favourites, driven as a user would: the fit seen in what
// Output copies and in the live strip, the favourites in the file they are kept in, with the
// modal steps answered by a double, damaged files, and the same favourite used by the real
// kirumeo-cli in the same home folder.

#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/markupwriter.h"
#include "guitestmain.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "settings/gradientsettings.h"
#include "ui/application.h"
#include "ui/favouritedialogs.h"
#include "ui/gradientoptionsdialog.h"
#include "ui/livepreviewstrip.h"
#include "ui/mainwindow.h"
#include "userinput.h"
#include "windowparts.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <unistd.h>

using kirumeo::core::MarkupFormat;
using kirumeo::ui::Application;
using kirumeo::ui::GradientOptionsDialog;
using kirumeo::ui::MainWindow;
using namespace Qt::Literals::StringLiterals;

namespace {

// A FavouriteDialogs double: each question takes the next scripted answer of its kind and is
// recorded; one nobody scripted fails the test.
class ScriptedFavouriteDialogs final : public kirumeo::ui::FavouriteDialogs {
public:
    struct Message {
        QString text;
        bool warning;
    };

    std::deque<std::optional<QString>> names;
    std::deque<bool> confirms;
    std::deque<std::optional<QString>> imports;
    std::deque<std::optional<QString>> exports;
    QStringList questions; // the label and starting name of each name asked, each confirmation
    std::vector<Message> messages;

    bool allUsed() const {
        return names.empty() && confirms.empty() && imports.empty() && exports.empty();
    }
    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }

    std::optional<QString> askName(QWidget*, const QString&, const QString& label,
                                   const QString& name) override {
        questions << label + u' ' + name;
        return next(names, "name");
    }
    bool confirm(QWidget*, const QString&, const QString& text) override {
        questions << text;
        if (confirms.empty()) {
            QTest::qFail("an unexpected question", __FILE__, __LINE__);
            return false;
        }
        const bool answer = confirms.front();
        confirms.pop_front();
        return answer;
    }
    std::optional<QString> chooseFileToImport(QWidget*, const QString&) override {
        return next(imports, "file to import");
    }
    std::optional<QString> chooseFileToExport(QWidget*, const QString&) override {
        return next(exports, "file to export");
    }
    void showMessage(QWidget*, const QString&, const QString& text, bool warning) override {
        messages.push_back({text, warning});
    }

private:
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers,
                                       const char* what) {
        if (answers.empty()) {
            QTest::qFail(qPrintable(u"an unexpected dialog: "_s + QString::fromLatin1(what)),
                         __FILE__, __LINE__);
            return std::nullopt;
        }
        const bool given = answers.front().has_value();
        const QString text = answers.front().value_or(QString());
        answers.pop_front();
        if (!given)
            return std::nullopt;
        return text;
    }
};

// A home folder of its own: $HOME and $XDG_CONFIG_HOME point into a fresh temporary folder for
// as long as it lives.
class Home final {
public:
    Home() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")) {
        QDir(m_dir.path()).mkpath(u"home"_s);
        qputenv("HOME", QFile::encodeName(path(u"home"_s)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(u"config"_s)));
    }
    ~Home() {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }
    Q_DISABLE_COPY_MOVE(Home)

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString favouritesPath() const { return path(u"config/kirumeo/favourites.json"_s); }
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, path(u"home"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, path(u"config"_s));
        return environment;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The main window and the options window over `home`, started from `settingsFile` when given.
struct Windows {
    explicit Windows(const Home& home, const QByteArray& settingsFile = {}) {
        const QString settingsPath = home.path(u"velgrin.ini"_s);
        if (!settingsFile.isEmpty())
            WriteAll(settingsPath, settingsFile);
        auto ownSystem = std::make_unique<ScriptedDialogs>();
        auto ownAsks = std::make_unique<ScriptedFavouriteDialogs>();
        system = ownSystem.get();
        asks = ownAsks.get();
        app = std::make_unique<Application>(
            std::filesystem::path(QFile::encodeName(settingsPath).toStdString()),
            std::move(ownSystem), kirumeo::settings::CodePage("UTF-8"), std::filesystem::path(),
            std::move(ownAsks));
        main = &app->mainWindow();
        main->show();
        app->settings().hideClipboardMessage = 1;
        app->settings().clearSourceAfterOutput = 0;
        gradientOptionsAction(*main)->trigger();
        dialog = &app->gradientOptions();
    }
    ~Windows() {
        if (!QTest::currentTestFailed() && !asks->allUsed())
            QTest::qFail("a scripted favourites answer was left unused", __FILE__, __LINE__);
    }
    Q_DISABLE_COPY_MOVE(Windows)

    QString output() {
        QGuiApplication::clipboard()->setText(u"before"_s);
        QTest::mouseClick(outputButton(*main), Qt::LeftButton);
        return QGuiApplication::clipboard()->text();
    }
    QComboBox* list() const { return Child<QComboBox>(*dialog, "presetCombo"); }
    QCheckBox* fitCheck() const { return Child<QCheckBox>(*dialog, "fitCheck"); }
    QSpinBox* customLimit() const { return Child<QSpinBox>(*dialog, "customLimitSpin"); }
    QLabel* favouritesProblem() const { return Child<QLabel>(*dialog, "favouritesProblemLabel"); }
    void add() {
        QTest::mouseClick(Child<QPushButton>(*dialog, "addFavouriteButton"), Qt::LeftButton);
    }
    // A favourite's menu entry, as the menu leaves it when it opens.
    QAction* action(const char* name) const {
        emit Child<QPushButton>(*dialog, "favouritesButton")->menu()->aboutToShow();
        return Child<QAction>(*dialog, name);
    }
    // The entry of the list named `text` whose tag is `tag`, or -1.
    int entry(const QString& text, const QString& tag = u"お気に入り"_s) const {
        for (int k = 0; k < list()->count(); ++k)
            if (list()->itemText(k) == text && list()->itemData(k, Qt::UserRole + 1) == tag)
                return k;
        return -1;
    }
    QStringList favouriteNames() const {
        QStringList names;
        for (int k = 0; k < list()->count(); ++k)
            if (list()->itemData(k, Qt::UserRole + 1) == u"お気に入り"_s)
                names << list()->itemText(k);
        return names;
    }
    void choose(int entry) {
        list()->setCurrentIndex(entry);
        emit list()->activated(entry);
    }
    void chooseLimit(int limit) {
        QComboBox* limits = Child<QComboBox>(*dialog, "limitCombo");
        const int entry = limits->findData(limit);
        QVERIFY(entry >= 0);
        limits->setCurrentIndex(entry);
    }

    ScriptedDialogs* system = nullptr;
    ScriptedFavouriteDialogs* asks = nullptr;
    std::unique_ptr<Application> app;
    MainWindow* main = nullptr;
    GradientOptionsDialog* dialog = nullptr;
};

// The favourites the file holds, read with Qt's own JSON reader: name → options.
QMap<QString, QJsonObject> FavouritesIn(const QString& path) {
    QMap<QString, QJsonObject> found;
    const QJsonArray entries = QJsonDocument::fromJson(ReadAll(path))[u"favourites"_s].toArray();
    for (const QJsonValue& entry : entries)
        found.insert(entry[u"name"_s].toString(), entry[u"options"_s].toObject());
    return found;
}

// The colours the strip paints, one per unit.
std::vector<std::optional<kirumeo::core::ColorValue>> StripColours(const MainWindow& main) {
    std::vector<std::optional<kirumeo::core::ColorValue>> colours;
    for (const kirumeo::core::GradientUnit& unit : livePreviewStrip(main)->units())
        colours.push_back(unit.color);
    return colours;
}

std::vector<std::optional<kirumeo::core::ColorValue>>
ColoursOf(const QString& text, const kirumeo::core::GradientOptions& options) {
    std::vector<std::optional<kirumeo::core::ColorValue>> colours;
    for (const kirumeo::core::GradientUnit& unit :
         kirumeo::core::GradientUnits(text.toStdU16String(), options))
        colours.push_back(unit.color);
    return colours;
}

} // namespace

class TestFavourites final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

    void fitsOutputIntoTheLimit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("elements"); // colour elements of the fitted markup
        // The classic markup is <FONT size="3"> (15) + 29 per unit <FONT color="#RRGGBB">a</FONT>
        // + </FONT> (7).
        QTest::addRow("fits as it is")
            << u"abc"_s << u"#0000FF"_s << 256 << int(kirumeo::core::FitStep::AsIs) << 3; // 22 + 87
        // One colour throughout: 22 + 290 = 312 > 256; merged 22 + 22 + 10 + 7 = 61.
        QTest::addRow("fits merged")
            << u"aaaaaaaaaa"_s << u"#FF0000"_s << 256 << int(kirumeo::core::FitStep::Merged) << 1;
        // 40 colours, 22 + 40 * 29 = 1182; in stretches, 22 + 40 for the outer element and the
        // text and 29 for each stretch's element: (256 - 62) / 29 = 6.7, so at most 6 stretches
        // fit, and the least error takes all 6.
        QTest::addRow("fits in stretches") << QString(40, u'a') << u"#0000FF"_s << 256
                                           << int(kirumeo::core::FitStep::Stretches) << 6;
        // Custom: 300 takes (300 - 62) / 29 = 8.2, 8 stretches.
        QTest::addRow("custom limit") << QString(40, u'a') << u"#0000FF"_s << 300
                                      << int(kirumeo::core::FitStep::Stretches) << 8;
    }

    // With the fit on, Output copies the markup core's fit gives for the text, never longer than
    // the limit, and the strip shows its colours; the meter says how it was shrunk.
    void fitsOutputIntoTheLimit() {
        QFETCH(QString, text);
        QFETCH(QString, last);
        QFETCH(int, limit);
        QFETCH(int, step);
        QFETCH(int, elements);
        Home home;
        Windows w(home);
        livePreviewAction(*w.main)->trigger();
        Retype(colorEdits(*w.main)[0], u"#FF0000"_s);
        Retype(colorEdits(*w.main)[1], last);
        Retype(sourceEdit(*w.main), text);
        QVERIFY(!w.fitCheck()->isEnabled()); // no limit yet
        if (Child<QComboBox>(*w.dialog, "limitCombo")->findData(limit) >= 0) {
            w.chooseLimit(limit);
        } else {
            w.chooseLimit(-1); // カスタム
            QVERIFY(w.customLimit()->isVisible());
            w.customLimit()->selectAll();
            QTest::keyClicks(w.customLimit(), QString::number(limit));
        }
        QCOMPARE(w.app->settings().gradient.lengthLimit, limit);
        const QString unfitted = w.output();
        const auto unfittedColours = StripColours(*w.main);
        QVERIFY(w.fitCheck()->isEnabled());
        w.fitCheck()->click();
        QVERIFY(w.app->settings().gradient.fitToLimit);

        const kirumeo::core::GradientOptions options =
            kirumeo::settings::BuilderOptions(w.app->settings().gradient);
        const kirumeo::core::LengthFit fit = kirumeo::core::FitLength(
            text.toStdU16String(), options, w.main->outerAttributes(),
            static_cast<std::uint64_t>(limit), {kirumeo::core::LengthCount::Units});
        QVERIFY(fit.fits);
        QCOMPARE(int(fit.step), step);
        const QString fitted = w.output();
        QVERIFY2(fitted.size() <= limit, qPrintable(QString::number(fitted.size())));
        QCOMPARE(fitted, QString::fromStdU16String(kirumeo::core::BuildGradient(
                             text.toStdU16String(), fit.options, w.main->outerAttributes())));
        QCOMPARE(fitted.count(u"color="_s), elements);
        if (step == int(kirumeo::core::FitStep::AsIs))
            QCOMPARE(fitted, unfitted);
        QCOMPARE(StripColours(*w.main), ColoursOf(text, fit.options));
        QCOMPARE(unfittedColours, ColoursOf(text, options));
        const QString meter = lengthLabel(*w.dialog)->text();
        QVERIFY2(meter.startsWith(u"出力の長さ: %1 / "_s.arg(fitted.size())), qPrintable(meter));
        if (step == int(kirumeo::core::FitStep::Stretches))
            QVERIFY2(meter.contains(u"%1 区間"_s.arg(elements)) && meter.contains(u"ΔE"_s),
                     qPrintable(meter));

        // Off again: the markup as the options give it.
        w.fitCheck()->click();
        QCOMPARE(w.output(), unfitted);
        QCOMPARE(StripColours(*w.main), unfittedColours);
    }

    // A text that does not fit even in one colour: Output says so and delivers nothing; the
    // text stays to be shortened.
    void tooLongEvenInOneColour() {
        Home home;
        Windows w(home);
        w.app->settings().clearSourceAfterOutput = 1;
        Retype(sourceEdit(*w.main), QString(10, u'a'));
        w.chooseLimit(-1);
        w.customLimit()->selectAll();
        QTest::keyClicks(w.customLimit(), u"30"_s);
        w.fitCheck()->click();
        // One colour: 15 + 22 + 10 + 7 + 7 = 61 code units.
        QCOMPARE(w.output(), u"before"_s);
        QCOMPARE(w.system->messageCalls.size(), std::size_t{1});
        const QString message = w.system->messageCalls.back().text;
        QVERIFY2(message.contains(u"30"_s) && message.contains(u"61"_s), qPrintable(message));
        QCOMPARE(w.system->messageCalls.back().icon, kirumeo::platform::MessageIcon::Warning);
        QCOMPARE(sourceEdit(*w.main)->text(), QString(10, u'a'));
        QVERIFY(lengthLabel(*w.dialog)->text().contains(u"収まりません"_s));
        // To the result window neither.
        toClipboardCheck(*w.main)->click();
        QTest::mouseClick(outputButton(*w.main), Qt::LeftButton);
        QVERIFY(!w.app->hasResultWindow() || !w.app->resultWindow().isVisible());
        QCOMPARE(w.system->messageCalls.size(), std::size_t{2});
    }

    // The custom limit and the fit switch come back in the next run from [GRADIENT].
    void customLimitAndFitArePersisted() {
        Home home;
        QByteArray saved;
        {
            Windows w(home);
            w.chooseLimit(-1);
            QVERIFY(w.customLimit()->isVisible());
            w.customLimit()->selectAll();
            QTest::keyClicks(w.customLimit(), u"1234"_s);
            QCOMPARE(w.app->settings().gradient.lengthLimit, 1234);
            w.fitCheck()->click();
            w.main->close();
            saved = ReadAll(home.path(u"velgrin.ini"_s));
        }
        QVERIFY2(saved.contains("lengthlimit=1234\r\n") && saved.contains("fitlimit=1\r\n"),
                 saved.constData());
        Windows again(home, saved);
        QCOMPARE(Child<QComboBox>(*again.dialog, "limitCombo")->currentData().toInt(), -1);
        QCOMPARE(again.customLimit()->value(), 1234);
        QVERIFY(again.customLimit()->isVisible());
        QVERIFY(again.fitCheck()->isChecked());
        // None: the number field goes, and the switch cannot be used.
        again.chooseLimit(0);
        QVERIFY(!again.customLimit()->isVisible());
        QVERIFY(!again.fitCheck()->isEnabled());
        QVERIFY(!again.app->settings().gradient.fitsToLimit());
    }

    // Added under a name (asking before one is replaced), applied from the list where the
    // built-in presets stay tagged as such, renamed and deleted; the file follows each step.
    void addApplyRenameDelete() {
        Home home;
        Windows w(home);
        const QString path = home.favouritesPath();
        Retype(colorEdits(*w.main)[0], u"#FF0000"_s);
        Retype(colorEdits(*w.main)[1], u"#0000FF"_s);
        Choose(spaceCombo(*w.dialog), int(kirumeo::core::ColorSpace::Oklab));
        Choose(formatCombo(*w.dialog), int(MarkupFormat::Span));
        mergeCheck(*w.dialog)->click();
        Retype(sourceEdit(*w.main), u"favourite"_s);
        const QString markup = w.output();
        const kirumeo::settings::GradientSettings saved = w.app->settings().gradient;

        // A built-in preset's name is refused, an invalid one too; then the name is kept.
        w.asks->names = {u"ocean"_s, u"  "_s, u" 夕焼けの空 "_s};
        w.add();
        QCOMPARE(w.asks->messages.size(), std::size_t{2});
        QVERIFY(w.asks->messages[0].text.contains(u"ocean"_s));
        QCOMPARE(FavouritesIn(path).keys(), QStringList{u"夕焼けの空"_s});
        QCOMPARE(FavouritesIn(path)[u"夕焼けの空"_s][u"format"_s].toString(), u"span"_s);
        QCOMPARE(FavouritesIn(path)[u"夕焼けの空"_s][u"merge"_s].toBool(), true);
        QCOMPARE(QJsonDocument::fromJson(ReadAll(path))[u"version"_s].toInt(), 1);
        const int favourite = w.entry(u"夕焼けの空"_s);
        QVERIFY(favourite > 0);
        QCOMPARE(w.list()->currentIndex(), favourite);
        // The presets stay first, each tagged; the favourite after them.
        for (int k = 0; k < favourite - 1; ++k) {
            QCOMPARE(w.list()->itemData(k, Qt::UserRole + 1).toString(), u"組み込み"_s);
            QCOMPARE(w.list()->itemData(k, Qt::AccessibleDescriptionRole).toString(),
                     u"組み込み"_s);
        }
        QCOMPARE(w.list()->itemData(favourite, Qt::AccessibleDescriptionRole).toString(),
                 u"お気に入り"_s);

        // Another favourite of the same name: asked, and declining asks for the name again.
        const QByteArray before = ReadAll(path);
        mergeCheck(*w.dialog)->click();
        w.asks->names = {u"夕焼けの空"_s, std::nullopt};
        w.asks->confirms = {false};
        w.add();
        QCOMPARE(ReadAll(path), before);
        // The three names before; now the name, the question, the name again.
        QCOMPARE(w.asks->questions.size(), 6);

        // Applied after a reset: everything comes back, and so does the markup.
        QTest::mouseClick(resetButton(*w.dialog), Qt::LeftButton);
        Retype(colorEdits(*w.main)[0], u"#00FF00"_s);
        QVERIFY(w.output() != markup);
        w.choose(w.entry(u"夕焼けの空"_s));
        QCOMPARE(w.app->settings().gradient.options, saved.options);
        QCOMPARE(w.output(), markup);
        QCOMPARE(colorEdits(*w.main)[0]->text(), u"#FF0000"_s);
        // Ctrl+Z takes it back.
        w.dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.dialog));
        w.list()->setFocus();
        QTest::keyClick(w.list(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(colorEdits(*w.main)[0]->text(), u"#00FF00"_s);

        // Rename and delete act on the favourite shown, never on a preset.
        w.list()->setCurrentIndex(0);
        QVERIFY(!w.action("renameFavouriteAction")->isEnabled());
        QVERIFY(!w.action("removeFavouriteAction")->isEnabled());
        w.asks->names = {u"second"_s};
        w.add();
        w.list()->setCurrentIndex(w.entry(u"夕焼けの空"_s));
        QVERIFY(w.action("renameFavouriteAction")->isEnabled());
        w.asks->names = {u"second"_s, u"朝焼け"_s}; // taken, then free
        w.action("renameFavouriteAction")->trigger();
        QVERIFY(w.asks->lastMessage().contains(u"second"_s));
        QCOMPARE(FavouritesIn(path).keys(), (QStringList{u"second"_s, u"朝焼け"_s}));
        QCOMPARE(w.list()->currentText(), u"朝焼け"_s);
        w.asks->confirms = {false, true};
        w.action("removeFavouriteAction")->trigger();
        QCOMPARE(FavouritesIn(path).size(), 2);
        w.action("removeFavouriteAction")->trigger();
        QCOMPARE(FavouritesIn(path).keys(), QStringList{u"second"_s});
        QCOMPARE(w.favouriteNames(), QStringList{u"second"_s});
        QCOMPARE(w.list()->currentIndex(), -1);
    }

    void damagedFile_data() {
        QTest::addColumn<QByteArray>("content"); // empty: see `kind`
        QTest::addColumn<QString>("kind");       // file, unreadable, directory
        QTest::addColumn<QStringList>("good");
        QTest::addColumn<QString>("named"); // what the message names
        QTest::addColumn<bool>("writable");
        const QByteArray good = R"({"version": 1, "favourites": [
            {"name": "first", "options": {"stops": "#FF0000,#0000FF", "space": "oklab"}},
            {"name": 5, "options": {}},
            {"name": "bad options", "options": {"space": ["oklab"]}},
            {"name": "last", "options": {"preset": "fire", "merge": true}}]})";
        QTest::addRow("bad entries among good ones")
            << good << u"file"_s << QStringList{u"first"_s, u"last"_s}
            << u"entry 3 ('bad options')"_s << true;
        QTest::addRow("garbage") << QByteArray("{\"version\": 1, \"favourites\": [ \x01 garbage")
                                 << u"file"_s << QStringList{} << u"not a JSON object"_s << false;
        QTest::addRow("a later version's list")
            << QByteArray(R"({"version": 1, "favourites": {"name": "x"}})") << u"file"_s
            << QStringList{} << u"not a list"_s << false;
        QTest::addRow("unreadable")
            << good << u"unreadable"_s << QStringList{} << u"cannot be opened"_s << false;
        QTest::addRow("a directory")
            << QByteArray() << u"directory"_s << QStringList{} << u"not a regular file"_s << false;
        // Another user's link to a good file of root's: never read through, never written.
        QTest::addRow("another user's link") << good << u"foreign link"_s << QStringList{}
                                             << u"another user could change"_s << false;
    }

    // A damaged or hand-edited favourites file never stops the window nor loses a favourite: the
    // good entries stay usable, the problems are shown naming the entry, and the file keeps its
    // bytes until the user saves; one that could not be read is never written.
    void damagedFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QFETCH(QStringList, good);
        QFETCH(QString, named);
        QFETCH(bool, writable);
        Home home;
        const QString path = home.favouritesPath();
        const QString target = home.path(u"root-only.json"_s);
        if (kind == u"foreign link"_s && geteuid() != 0)
            QSKIP("another user's link needs root to make");
        if (kind == u"directory"_s) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"foreign link"_s) {
            WriteAll(target, content);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(QFile::link(target, path));
            QCOMPARE(lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        } else {
            WriteAll(path, content);
            // Root reads a file of mode 000; one of another user's it still refuses.
            if (kind == u"unreadable"_s && geteuid() == 0) {
                QCOMPARE(chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
                named = u"belongs to another user"_s;
            } else if (kind == u"unreadable"_s) {
                QVERIFY(QFile::setPermissions(path, {}));
            }
        }
        Windows w(home);
        QCOMPARE(w.favouriteNames(), good);
        QVERIFY(w.favouritesProblem()->isVisibleTo(w.dialog));
        QVERIFY2(w.favouritesProblem()->text().contains(named),
                 qPrintable(w.favouritesProblem()->text()));
        for (const QString& name : good) {
            w.choose(w.entry(name));
            QVERIFY2(w.asks->messages.empty(), qPrintable(w.asks->lastMessage()));
        }
        if (!good.isEmpty())
            QCOMPARE(w.app->settings().gradient.options.merge, true); // "last" applied
        // Opening, reading again, applying: the file as it was.
        w.dialog->hide();
        w.dialog->show();
        if (kind == u"file"_s)
            QCOMPARE(ReadAll(path), content);

        w.asks->names = {u"new one"_s};
        if (!writable)
            w.asks->names.clear(); // refused before a name is asked
        w.add();
        if (kind == u"directory"_s)
            QVERIFY(QFileInfo(path).isDir());
        if (!writable) {
            QVERIFY(w.asks->messages.back().warning);
            if (kind == u"file"_s)
                QCOMPARE(ReadAll(path), content);
        } else {
            // Saved: the good ones and the new one, the bad entries kept where they stood.
            const QJsonArray entries =
                QJsonDocument::fromJson(ReadAll(path))[u"favourites"_s].toArray();
            QStringList names;
            for (const QJsonValue& entry : entries)
                names << (entry[u"name"_s].isString() ? entry[u"name"_s].toString()
                                                      : QString::number(entry[u"name"_s].toInt()));
            QCOMPARE(names,
                     (QStringList{u"first"_s, u"5"_s, u"bad options"_s, u"last"_s, u"new one"_s}));
        }
        if (kind == u"unreadable"_s && geteuid() == 0)
            QCOMPARE(ReadAll(path), content);
        if (kind == u"foreign link"_s) {
            QCOMPARE(ReadAll(target), content);
            QVERIFY(QFileInfo(path).isSymLink());
        }
        if (kind == u"unreadable"_s)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Reading in merges, asking at each name already there; what was kept, refused or could
    // not be read is said. Writing out writes every favourite whole, or says why not.
    void importAndExport() {
        Home home;
        Windows w(home);
        w.asks->names = {u"mine"_s};
        w.add();
        w.asks->names = {u"clash kept"_s};
        w.add();
        const QByteArray kept = FavouritesIn(home.favouritesPath())[u"clash kept"_s].isEmpty()
                                    ? QByteArray()
                                    : ReadAll(home.favouritesPath());
        QVERIFY(!kept.isEmpty());

        const QString incoming = home.path(u"incoming.json"_s);
        WriteAll(incoming, R"({"version": 1, "favourites": [
            {"name": "new", "options": {"preset": "ocean"}},
            {"name": "mine", "options": {"preset": "fire"}},
            {"name": "clash kept", "options": {"preset": "forest"}},
            {"name": "ocean", "options": {"preset": "sunset"}},
            {"options": {}}]})");
        w.asks->imports = {incoming};
        w.asks->confirms = {true, false}; // replace "mine", keep "clash kept"
        w.action("importFavouritesAction")->trigger();
        const QMap<QString, QJsonObject> after = FavouritesIn(home.favouritesPath());
        QCOMPARE(after.keys(), (QStringList{u"clash kept"_s, u"mine"_s, u"new"_s}));
        QCOMPARE(after[u"mine"_s][u"preset"_s].toString(), u"fire"_s);
        QCOMPARE(after[u"new"_s][u"preset"_s].toString(), u"ocean"_s);
        QVERIFY(!after[u"clash kept"_s].contains(u"preset"_s));
        const QString report = w.asks->lastMessage();
        for (const QString& part : {u"clash kept"_s, u"ocean"_s, u"entry 5"_s})
            QVERIFY2(report.contains(part), qPrintable(report));
        QCOMPARE(w.favouriteNames(), (QStringList{u"mine"_s, u"clash kept"_s, u"new"_s}));

        // Files that are no favourites: told, nothing changes.
        const QByteArray own = ReadAll(home.favouritesPath());
        WriteAll(home.path(u"garbage.json"_s), "garbage");
        QDir().mkpath(home.path(u"folder.json"_s));
        w.asks->imports = {home.path(u"garbage.json"_s), home.path(u"folder.json"_s)};
        w.action("importFavouritesAction")->trigger();
        QVERIFY(w.asks->messages.back().warning);
        w.action("importFavouritesAction")->trigger();
        QVERIFY2(w.asks->lastMessage().contains(u"not a regular file"_s),
                 qPrintable(w.asks->lastMessage()));
        QCOMPARE(ReadAll(home.favouritesPath()), own);

        // Out: every favourite, read back by Qt's reader; into a missing folder, a failure.
        const QString out = home.path(u"out.json"_s);
        w.asks->exports = {out, home.path(u"missing/out.json"_s)};
        w.action("exportFavouritesAction")->trigger();
        QCOMPARE(FavouritesIn(out).keys(), (QStringList{u"clash kept"_s, u"mine"_s, u"new"_s}));
        QVERIFY(!w.asks->messages.back().warning);
        w.action("exportFavouritesAction")->trigger();
        QVERIFY(w.asks->messages.back().warning);
        QVERIFY(!QFileInfo::exists(home.path(u"missing"_s)));
    }

    // A favourite saved in the window is the one `kirumeo-cli --preset NAME` uses in the same
    // home: its output is kirumeo-cli's with the same options given directly. And one saved by
    // kirumeo-cli shows in the window when it opens again.
    void savedInTheWindowIsUsedByTheCommandLine() {
        Home home;
        Windows w(home);
        Retype(colorEdits(*w.main)[0], u"#FF0000"_s);
        Retype(colorEdits(*w.main)[1], u"#0000FF"_s);
        QTest::mouseClick(addStopButton(*w.dialog), Qt::LeftButton);
        Retype(stopRows(*w.dialog).front().colorEdit, u"#00FF00"_s);
        Choose(spaceCombo(*w.dialog), int(kirumeo::core::ColorSpace::Oklch));
        Choose(formatCombo(*w.dialog), int(MarkupFormat::MiniMessage));
        Child<QCheckBox>(*w.dialog, "boldCheck")->click();
        w.chooseLimit(256);
        w.fitCheck()->click();
        w.asks->names = {u"夕焼けの空"_s};
        w.add();
        QVERIFY(QFileInfo::exists(home.favouritesPath()));

        const auto run = [&](const QStringList& arguments) {
            QProcess cli;
            cli.setProcessEnvironment(home.environment());
            cli.start(QStringLiteral(KIRUMEO_CLI), arguments);
            if (!cli.waitForFinished(60'000))
                qFatal("kirumeo-cli did not finish");
            return std::pair{cli.exitCode(), cli.readAllStandardOutput()};
        };
        const QString text = u"a line long enough to need blocks of colour under 256"_s;
        const auto [presetStatus, viaPreset] = run({u"--preset"_s, u"夕焼けの空"_s, text});
        const auto [directStatus, direct] =
            run({u"--stops"_s, u"#FF0000,#00FF00,#0000FF"_s, u"--space"_s, u"oklch"_s,
                 u"--format"_s, u"minimessage"_s, u"--bold"_s, u"--max-length"_s, u"256"_s, text});
        QCOMPARE(presetStatus, 0);
        QCOMPARE(directStatus, 0);
        QVERIFY(direct.size() > 100);
        QCOMPARE(viaPreset, direct);
        QVERIFY(direct.size() <= 257); // the limit and the line break

        const auto [saveStatus, saved] =
            run({u"--save-preset"_s, u"from the cli"_s, u"--preset"_s, u"forest"_s, u"--merge"_s});
        QCOMPARE(saveStatus, 0);
        w.dialog->hide();
        w.dialog->show();
        QCOMPARE(w.favouriteNames(), (QStringList{u"夕焼けの空"_s, u"from the cli"_s}));
        w.choose(w.entry(u"from the cli"_s));
        QVERIFY(w.app->settings().gradient.options.merge);
        QVERIFY(!w.app->settings().gradient.fitToLimit);
    }
};

KIRUMEO_GUI_TEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
