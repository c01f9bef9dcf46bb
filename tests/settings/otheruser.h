#pragma once

#include "childprocess.h"

#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace kirumeo::testing {

// A second local user for the cases about files of someone else's: nobody, when the tests run
// as root (only root can give a file away or become another user); nullopt otherwise.
struct OtherUser {
    uid_t uid;
    gid_t gid;
};

inline std::optional<OtherUser> SecondUser() {
    if (geteuid() != 0)
        return std::nullopt;
    const passwd* entry = getpwnam("nobody");
    if (entry == nullptr)
        return std::nullopt;
    return OtherUser{entry->pw_uid, entry->pw_gid};
}

// Runs `body` in a child process that has become `user`; returns whether it returned true.
template <class Body> bool RunAs(const OtherUser& user, Body body) {
    return TrueInChild(
        [&user] {
            return setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0;
        },
        body);
}

} // namespace kirumeo::testing
