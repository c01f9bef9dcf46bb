/*
 * Carries out the favourites commands of a window: each command asks through m_dialogs, changes a
 * freshly read FavouritesFile, and saves it. The changing commands share one path: openForChange()
 * loads a local copy and refuses one that may not be written, the command alters that copy, and
 * commit() saves it and reloads. m_file is the last reading, used for showing and exporting; edits
 * are made in the local copy, so a cancelled dialog leaves m_file as it was. Listeners learn of a
 * new reading through changed().
 */
#include "ui/favouriteactions.h"

#include "core/presets.h"
#include "platform/filelocations.h"
#include "settings/atomicfile.h"
#include "settings/gradientfavourite.h"
#include "settings/paths.h"
#include "ui/favouritedialogs.h"

#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kirumeo::ui {
namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Takes the length from the view, so the bytes need no terminating zero.
QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString Lines(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << Text(line);
    return texts.join(u'\n');
}

} // namespace

FavouriteActions::FavouriteActions(std::optional<std::filesystem::path> path,
                                   FavouriteDialogs& dialogs, QWidget* owner)
    : QObject(owner), m_path(std::move(path)), m_dialogs(dialogs), m_owner(owner) {
    reload();
}

// Replaces m_file, so a reference from favourites() or a pointer from find() must not be kept
// across this call. changed() is emitted even without a path, when m_file stays empty.
void FavouriteActions::reload() {
    if (m_path) {
        m_file.emplace(*m_path);
        m_file->Load();
    }
    emit changed();
}

// The static empty list gives the returned reference something to refer to when there is no file.
const std::vector<settings::Favourite>& FavouriteActions::favourites() const {
    static const std::vector<settings::Favourite> kNone;
    return m_file ? m_file->favourites() : kNone;
}

const settings::Favourite* FavouriteActions::find(const QString& name) const {
    return m_file ? m_file->find(Utf8(name)) : nullptr;
}

// Without a path the text says favourites cannot be used at all. Otherwise it is empty unless the
// last reading had problems; the sentence about not writing is added only when canSave() is false,
// and the individual problems follow one to a line.
QString FavouriteActions::problems() const {
    if (!m_path)
        return tr("お気に入りを置く自分のフォルダーがないため、お気に入りは使えません。");
    if (!m_file || m_file->problems().empty())
        return {};
    QString text =
        tr("お気に入りのファイルに読めないところがあります。読めたお気に入りは使えます。");
    if (!m_file->canSave())
        text += tr("ファイルはそのままにし、書き込みません。");
    return text + u'\n' + Lines(m_file->problems());
}

void FavouriteActions::warn(const QString& text) {
    m_dialogs.showMessage(m_owner, tr("お気に入り"), text, true);
}

void FavouriteActions::tell(const QString& text) {
    m_dialogs.showMessage(m_owner, tr("お気に入り"), text, false);
}

// Loads into a local object, which the caller then owns and edits; m_file changes here only on
// refusal.
std::optional<settings::FavouritesFile> FavouriteActions::openForChange() {
    if (!m_path) {
        warn(tr("お気に入りを置く自分のフォルダーがないため、お気に入りは保存できません。"));
        return std::nullopt;
    }
    settings::FavouritesFile file(*m_path);
    file.Load();
    if (!file.canSave()) {
        warn(tr("お気に入りのファイルを元のとおりに読めなかったため、書き込みません。"
                "ファイルを直すか別の場所へ移してから、もう一度お試しください。\n%1")
                 .arg(Lines(file.problems())));
        // Keeps the refused reading, so problems() now describes the file as it was just found.
        // The move comes after the warning because that still reads file.problems().
        m_file = std::move(file);
        emit changed();
        return std::nullopt;
    }
    return file;
}

// An empty `failure` means success, both here and as the result of save(). The folder is checked
// first, and save() is not tried when that check fails.
bool FavouriteActions::commit(const settings::FavouritesFile& file) {
    std::string failure;
    if (!settings::MakeOwnFolder(file.path().parent_path()))
        failure = file.path().parent_path().string() + ": not a folder of your own";
    else
        failure = file.save();
    // Comes before the warning, so listeners already show what is really in the file while the
    // message is open.
    reload();
    if (failure.empty())
        return true;
    warn(tr("お気に入りを保存できませんでした。ファイルは元のままです。\n%1").arg(Text(failure)));
    return false;
}

std::optional<QString>
FavouriteActions::askName(const QString& title, QString name,
                          const std::function<bool(const QString&)>& allowed) {
    for (;;) {
        const std::optional<QString> typed =
            m_dialogs.askName(m_owner, title, tr("お気に入りの名前:"), name);
        if (!typed)
            return std::nullopt;
        // Stored back into `name`, so after a refusal the next dialog starts from what was typed,
        // less the outer spaces. The checks below and the caller see the trimmed form too: " abc "
        // is tested and returned as "abc".
        name = typed->trimmed();
        if (!settings::IsValidFavouriteName(Utf8(name))) {
            warn(tr("名前は 1 文字以上、UTF-8 で 100 バイトまでにしてください。改行などの"
                    "制御文字は使えません。"));
            continue;
        }
        // kirumeo-cli --preset finds a built-in preset before a favourite of the same name.
        if (core::FindGradientPreset(Utf8(name)) != nullptr) {
            warn(tr("「%1」は組み込みのプリセットの名前です。別の名前にしてください。").arg(name));
            continue;
        }
        // Asked last, so a caller's own question or warning appears only for a name that passed
        // both checks above. False starts the loop again; cancelling the dialog is the way out
        // without a name.
        if (allowed(name))
            return name;
    }
}

// The gradient is checked before the file is opened or a name asked for, so nobody types a name
// for settings that cannot be kept.
std::optional<QString> FavouriteActions::add(const settings::GradientSettings& gradient) {
    if (const std::string problem = settings::FavouriteProblem(gradient); !problem.empty()) {
        warn(tr("いまの設定には問題があるため、お気に入りに追加できません。赤字の注意を直して"
                "から追加してください。\n%1")
                 .arg(Text(problem)));
        return std::nullopt;
    }
    std::optional<settings::FavouritesFile> file = openForChange();
    if (!file)
        return std::nullopt;
    const std::optional<QString> name =
        askName(tr("お気に入りに追加"), QString(), [&](const QString& candidate) {
            // Asked against the file as it is now.
            file->Load();
            // A free name is accepted without a question; a taken one needs a yes, and a no goes
            // back to the name dialog.
            return file->find(Utf8(candidate)) == nullptr ||
                   m_dialogs.confirm(
                       m_owner, tr("お気に入りに追加"),
                       tr("お気に入り「%1」はすでにあります。いまの設定で置き換えますか?")
                           .arg(candidate));
        });
    // canSave() is tested again because the name check loaded the file anew after openForChange()
    // had approved it.
    if (!name || !file->canSave())
        return std::nullopt;
    file->put(settings::FavouriteOfGradient(Utf8(*name), gradient));
    return commit(*file) ? name : std::nullopt;
}

std::optional<QString> FavouriteActions::rename(const QString& name) {
    std::optional<settings::FavouritesFile> file = openForChange();
    if (!file)
        return std::nullopt;
    // The name comes from an earlier reading, and the file may have lost it since; reloading
    // brings the listeners up to date.
    if (file->find(Utf8(name)) == nullptr) {
        warn(tr("お気に入り「%1」はもうありません。").arg(name));
        reload();
        return std::nullopt;
    }
    const std::optional<QString> to =
        askName(tr("お気に入りの名前の変更"), name, [&](const QString& candidate) {
            // The unchanged name must pass although it is in the file, or confirming the dialog as
            // it stands would be refused as a duplicate. The test after askName() then ends
            // without writing.
            if (candidate == name || file->find(Utf8(candidate)) == nullptr)
                return true;
            warn(tr("お気に入り「%1」はすでにあります。別の名前にしてください。").arg(candidate));
            return false;
        });
    if (!to || *to == name)
        return std::nullopt;
    if (!file->rename(Utf8(name), Utf8(*to)))
        return std::nullopt;
    return commit(*file) ? to : std::nullopt;
}

// The question comes before the file is read, so the time the dialog stays open does not age the
// copy that is changed.
bool FavouriteActions::remove(const QString& name) {
    if (!m_dialogs.confirm(m_owner, tr("お気に入りの削除"),
                           tr("お気に入り「%1」を削除しますか?").arg(name)))
        return false;
    std::optional<settings::FavouritesFile> file = openForChange();
    if (!file)
        return false;
    // The favourite is already gone: nothing is saved, and the reload takes it out of the shown
    // list.
    if (!file->remove(Utf8(name))) {
        reload();
        return false;
    }
    return commit(*file);
}

void FavouriteActions::importFile() {
    const std::optional<QString> chosen =
        m_dialogs.chooseFileToImport(m_owner, tr("お気に入りの読み込み"));
    if (!chosen)
        return;
    std::string why;
    const std::optional<std::string> text =
        settings::ReadSmallFile(platform::PathFromText(*chosen), why);
    if (!text) {
        // Both values go into one arg() call, so a "%2" inside the file name is not taken for the
        // second placeholder.
        warn(tr("「%1」を読み込めませんでした（%2）。").arg(*chosen, Text(why)));
        return;
    }
    // A document that is not understood is refused whole. One that is understood may still list
    // problems; its readable favourites are taken and the problems go into the report.
    const settings::FavouritesDocument document = settings::ParseFavourites(*text);
    if (!document.understood) {
        warn(tr("「%1」はお気に入りのファイルとして読めません（%2）。")
                 .arg(*chosen, Lines(document.problems)));
        return;
    }
    std::optional<settings::FavouritesFile> file = openForChange();
    if (!file)
        return;
    QStringList added;
    QStringList replaced;
    QStringList kept;
    QStringList refused;
    for (const settings::Favourite& favourite : document.favourites) {
        const QString name = Text(favourite.name);
        if (core::FindGradientPreset(favourite.name) != nullptr) {
            refused << name;
            continue;
        }
        // Looks in the copy being changed, which already holds what earlier rounds of this loop
        // put there.
        if (file->find(favourite.name) == nullptr) {
            added << name;
        } else if (m_dialogs.confirm(m_owner, tr("お気に入りの読み込み"),
                                     tr("お気に入り「%1」はすでにあります。読み込むもので"
                                        "置き換えますか?")
                                         .arg(name))) {
            replaced << name;
        } else {
            kept << name;
            continue;
        }
        file->put(favourite);
    }
    // All accepted favourites are written in one save. If none was accepted the file is not
    // touched, and if the save fails commit() has already told the user, so no report follows.
    if (!added.isEmpty() || !replaced.isEmpty()) {
        if (!commit(*file))
            return;
    }
    const QString separator = tr("、");
    QStringList report;
    // Counts only what was written: 2 added, 1 replaced and 4 kept give 3.
    report << tr("%1 件を読み込みました。").arg(added.size() + replaced.size());
    if (!added.isEmpty())
        report << tr("追加: %1").arg(added.join(separator));
    if (!replaced.isEmpty())
        report << tr("置き換え: %1").arg(replaced.join(separator));
    if (!kept.isEmpty())
        report << tr("元のままにしたもの: %1").arg(kept.join(separator));
    if (!refused.isEmpty())
        report << tr("組み込みのプリセットと同じ名前のため読み込まなかったもの: %1")
                      .arg(refused.join(separator));
    if (!document.problems.empty())
        report << tr("読めなかった項目:") << Lines(document.problems);
    // Refused or unreadable entries make the report a warning. Kept ones do not, since the user
    // chose that.
    const bool partly = !refused.isEmpty() || !document.problems.empty();
    m_dialogs.showMessage(m_owner, tr("お気に入り"), report.join(u'\n'), partly);
}

// Writes the favourites of the last reading, without reading the user's file again.
void FavouriteActions::exportFile() {
    if (favourites().empty()) {
        tell(tr("書き出すお気に入りがありません。"));
        return;
    }
    const std::optional<QString> chosen =
        m_dialogs.chooseFileToExport(m_owner, tr("お気に入りの書き出し"));
    if (!chosen)
        return;
    settings::FavouritesDocument document;
    document.favourites = favourites();
    if (!settings::WriteFileAtomically(platform::PathFromText(*chosen),
                                       settings::FavouritesJson(document))) {
        // Copied at once, because building the message may overwrite errno.
        const int error = errno;
        warn(tr("「%1」に書き出せませんでした（%2）。").arg(*chosen, Text(std::strerror(error))));
        return;
    }
    // The path is filled in last, so a percent sign in it cannot be mistaken for a placeholder.
    tell(tr("%1 件のお気に入りを「%2」に書き出しました。").arg(favourites().size()).arg(*chosen));
}

} // namespace kirumeo::ui

// Compiled here rather than in the library-wide moc file, so a program that uses only this
// object links only this object.
#include "moc_favouriteactions.cpp"
