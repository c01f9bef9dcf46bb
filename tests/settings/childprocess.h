#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kirumeo::testing {

// Runs `body` in a child process once `prepare` has set the child up (a limit, another user);
// returns whether both returned true. The child ends with _exit, so nothing of the test's own
// runs twice.
template <class Prepare, class Body> bool TrueInChild(Prepare prepare, Body body) {
    const pid_t child = fork();
    if (child == 0) {
        if (!prepare())
            _exit(2);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace kirumeo::testing
