#pragma once

#include "childprocess.h"
#include "tempdir.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

// A file far larger than a process may hold, and a process that may hold little: what reading
// a huge settings file does when memory runs out.
namespace kirumeo::testing {

inline constexpr std::uintmax_t kHugeFileSize = std::uintmax_t{1} << 30; // 1 GiB
inline constexpr rlim_t kSmallAddressSpace = rlim_t{256} << 20;          // 256 MiB

// `start`, then zero bytes up to 1 GiB that take no disk space (a sparse file).
inline void WriteHugeFile(const std::filesystem::path& path, std::string_view start) {
    WriteBytes(path, start);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kHugeFileSize)), 0);
}

// Whether `body`, run in a child process that may have 256 MiB of address space, returns true.
inline bool TrueInSmallAddressSpace(const std::function<bool()>& body) {
    return TrueInChild(
        [] {
            const rlimit limit = {kSmallAddressSpace, kSmallAddressSpace};
            return setrlimit(RLIMIT_AS, &limit) == 0;
        },
        body);
}

} // namespace kirumeo::testing
