#pragma once
// Kill tests: a forked child writes in a loop and reports the counter of each completed write on a pipe;
// the test lets it complete a few writes, kills it with SIGKILL at a random moment of the next, and gets
// the last counter the child reported. The caller then reopens what the child wrote and checks it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmar::testing {

struct KillPlan {
    int mostWrites = 12;    // completed writes before the kill: 1 to this many
    int mostSpin = 200000;  // then a busy wait of 0 to this many steps
};

// `writeForever(fd)` runs in the child and must never return (it ends with `_exit` on a failure).
// `lastReported` starts at what the caller knows is stored and ends at the child's last report.
inline ::testing::AssertionResult killMidWrite(const std::function<void(int)>& writeForever, std::mt19937& random,
                                               const KillPlan& plan, long long& lastReported) {
    int fds[2];
    if (pipe(fds) != 0) return ::testing::AssertionFailure() << "no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "no fork";
    if (child == 0) {
        close(fds[0]);
        writeForever(fds[1]);
        _exit(5);
    }
    close(fds[1]);
    const int writes = std::uniform_int_distribution<int>(1, plan.mostWrites)(random);
    for (int i = 0; i < writes; ++i) {
        long long report = 0;
        if (read(fds[0], &report, sizeof report) != static_cast<ssize_t>(sizeof report)) {
            close(fds[0]);
            return ::testing::AssertionFailure() << "the child stopped reporting after " << i << " writes";
        }
        lastReported = report;
    }
    const int spin = std::uniform_int_distribution<int>(0, plan.mostSpin)(random);
    volatile unsigned sink = 0;
    for (int i = 0; i < spin; ++i) sink = sink + static_cast<unsigned>(i);
    if (kill(child, SIGKILL) != 0) return ::testing::AssertionFailure() << "kill failed";
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "waitpid failed";
    // Reports already in the pipe belong to writes that completed.
    long long report = 0;
    while (read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) lastReported = report;
    close(fds[0]);
    if (!WIFSIGNALED(status)) return ::testing::AssertionFailure() << "child ended by itself, status " << status;
    return ::testing::AssertionSuccess();
}

} // namespace velmar::testing
