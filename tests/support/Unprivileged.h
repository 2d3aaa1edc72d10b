// Runs a check in a child process that file permissions bind: the read-only cases must also
// hold when the tests run as root (CI does), and root ignores permission bits.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// The user and group "nobody" of Debian.
inline constexpr uid_t kNobodyUid = 65534;
inline constexpr gid_t kNobodyGid = 65534;

// As root, gives `folder` and everything in it to the user "nobody", so that the check in the
// child owns them as the user running the suite would: the owner's permission bits bind it,
// and it may change them (make a folder read-only and writable again). Without root the
// files are the user's own already and nothing changes.
inline void GiveToUnprivileged(const std::filesystem::path& folder) {
    if (::geteuid() != 0)
        return;
    const auto give = [](const std::filesystem::path& path) {
        if (::lchown(path.c_str(), kNobodyUid, kNobodyGid) != 0)
            ADD_FAILURE() << "cannot give " << path << " to the user nobody: " << std::strerror(errno);
    };
    give(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) give(entry.path());
}

struct ChildRun {
    bool skipped = false;
    std::string skipReason;
    bool passed = false;
};

// Forks; as root the child gives up root for the user "nobody" (setgroups, setgid, setuid)
// before it runs `check`, so that a file or folder without write permission cannot be
// written by it. `check` uses the usual EXPECT/ASSERT macros: gtest prints their failures
// from the child, which ends with exit code 1 after any failure. `folder` must be reachable
// by the child; when it is not (a private temporary folder), the run is skipped.
inline ChildRun RunUnprivileged(const std::filesystem::path& folder, const std::function<void()>& check) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {true, "no pipe for the child process", false};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {true, "cannot fork a child process", false};
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        const auto skip = [&](const std::string& reason) {
            [[maybe_unused]] const auto written = ::write(pipeFds[1], reason.data(), reason.size());
            ::_exit(77);
        };
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGid) != 0 || ::setuid(kNobodyUid) != 0))
            skip("cannot drop root for the user nobody (no CAP_SETUID/CAP_SETGID)");
        if (::geteuid() == 0)
            skip("the child still runs as root");
        if (::access(folder.c_str(), R_OK | X_OK) != 0)
            skip("the user nobody cannot reach " + folder.string());
        check();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(pipeFds[1]);
    std::string reason;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return {true, reason, false};
    return {false, "", WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

}  // namespace testsupport

// Runs the check unprivileged and fails the test when it failed in the child, or skips it
// with the reason the child could not run.
#define EXPECT_UNPRIVILEGED(folder, ...)                                                                   \
    do {                                                                                                   \
        const ::testsupport::ChildRun run_ = ::testsupport::RunUnprivileged((folder), (__VA_ARGS__));      \
        if (run_.skipped)                                                                                  \
            GTEST_SKIP() << run_.skipReason;                                                               \
        EXPECT_TRUE(run_.passed) << "the check failed in the unprivileged child (its failures are above)"; \
    } while (false)
