#include "platform/ownfolders.h"

#include "core/messagequote.h"
#include "settings/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kirumeo::platform {
namespace {

namespace fs = std::filesystem;

// The variable's value, or empty when it is unset or empty.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Whether this process may write below `folder`: an absolute path reached only through folders
// and links of the user's own or root's (settings::IsReachedThroughOwnFolders), itself a folder
// of the user's when it is there. A folder that is missing counts as the user's when nobody
// else could make it first.
bool IsUsersFolder(const fs::path& folder) {
    if (!folder.is_absolute() || !settings::IsReachedThroughOwnFolders(folder))
        return false;
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return errno == ENOENT;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// The home folder: HOME, else the user's entry in the password file.
fs::path HomeFolder() {
    std::string home = Variable("HOME");
    if (home.empty()) {
        const passwd* entry = getpwuid(geteuid());
        if (entry != nullptr && entry->pw_dir != nullptr)
            home = entry->pw_dir;
    }
    return home;
}

// What an XDG variable means when unset, below HOME, and the name of its stand-in in the
// private folder.
struct FolderVariable {
    const char* name;
    const char* belowHome;
    const char* privateName;
};

constexpr FolderVariable kFolderVariables[] = {
    {.name = "XDG_CONFIG_HOME", .belowHome = ".config", .privateName = "config"},
    {.name = "XDG_CACHE_HOME", .belowHome = ".cache", .privateName = "cache"},
    {.name = "XDG_DATA_HOME", .belowHome = ".local/share", .privateName = "data"},
    {.name = "XDG_STATE_HOME", .belowHome = ".local/state", .privateName = "state"},
};

// Folders that name themselves and fall back to the cache folder when unset.
constexpr const char* kCacheVariables[] = {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR"};

} // namespace

OwnFolders::OwnFolders() {
    const fs::path home = HomeFolder();
    // A home that exists and is the user's: it must be there, since otherwise the programs we
    // start would make it.
    struct stat st {};
    const bool ownHome = !home.empty() && stat(home.c_str(), &st) == 0 && IsUsersFolder(home);
    const auto redirect = [this](const char* name, const char* privateName) {
        const fs::path& folder = Private();
        if (folder.empty()) {
            // Nowhere of our own: better a folder that cannot be made than another user's.
            setenv(name, "/nonexistent/kirumeo", 1);
            return;
        }
        const fs::path inside = folder / privateName;
        mkdir(inside.c_str(), 0700);
        setenv(name, inside.c_str(), 1);
    };

    if (!ownHome) {
        redirect("HOME", "home");
        std::fprintf(stderr,
                     "kirumeo: the home folder %s is not this user's own; the settings, caches "
                     "and other files of this run are kept in %s and removed when it ends\n",
                     core::QuoteValue(home.string()).c_str(),
                     core::QuoteValue(m_private.string()).c_str());
    }
    for (const FolderVariable& variable : kFolderVariables) {
        const std::string value = Variable(variable.name);
        // An unset variable means its folder below HOME, a relative one the same (the XDG
        // rules ignore it).
        const fs::path folder = !value.empty() && value.front() == '/'
                                    ? fs::path(value)
                                    : (ownHome ? home / variable.belowHome : fs::path());
        if (folder.empty() || !IsUsersFolder(folder))
            redirect(variable.name, variable.privateName);
    }
    for (const char* name : kCacheVariables) {
        const std::string value = Variable(name);
        if (!value.empty() && !IsUsersFolder(value))
            unsetenv(name); // the cache folder, checked above
    }
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    if (!runtime.empty() && !settings::IsOwnFolder(runtime))
        redirect("XDG_RUNTIME_DIR", "runtime");
    const std::string temporary = Variable("TMPDIR");
    if (!temporary.empty() && !settings::IsReachedThroughOwnFolders(temporary))
        redirect("TMPDIR", "tmp");
    // Without an address, the D-Bus library starts a bus of its own on first use, which writes
    // its address below HOME (~/.dbus); with another user's home, the bus given is theirs too.
    if (Variable("DBUS_SESSION_BUS_ADDRESS").empty() || !ownHome)
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

OwnFolders::~OwnFolders() {
    if (!m_private.empty()) {
        std::error_code ignored;
        fs::remove_all(m_private, ignored);
    }
}

const fs::path& OwnFolders::Private() {
    if (!m_private.empty())
        return m_private;
    // The system's temporary folder unless TMPDIR names one nobody else can change; mkdtemp
    // makes the folder 0700 under a name nobody else had.
    std::string base = Variable("TMPDIR");
    if (base.empty() || base.front() != '/' || !settings::IsReachedThroughOwnFolders(base))
        base = "/tmp";
    std::string pattern = (fs::path(base) / "kirumeo-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        m_private = pattern;
    return m_private;
}

} // namespace kirumeo::platform
