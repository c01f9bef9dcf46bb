#include "settings/paths.h"

#include "core/utf8.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace kirumeo::files {

std::filesystem::path FileBesideExecutable(std::u16string_view directory,
                                           std::u16string_view fileName) {
    std::u16string path(directory);
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    path += fileName;
    return std::filesystem::path(utf8::FromUtf16(path));
}

bool IsDirectoryWritable(const std::filesystem::path& directory) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path probe =
            directory /
            (".kirumeo-probe-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        close(fd);
        return unlink(probe.c_str()) == 0;
    }
    return false;
}

} // namespace kirumeo::files
