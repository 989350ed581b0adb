#pragma once
// Fault tests without root: work run in a child process of the test, either under a file-size
// limit (which stands in for a full disk: with SIGXFSZ ignored, a write past the limit fails with
// EFBIG) or killed at a random moment (which stands in for a crash or a power cut).

#include <QRandomGenerator>
#include <QtGlobal>

#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts work in a child process, which ends with work's result; -1 when it cannot be started.
// fileSizeLimit: the largest file the child may write, in bytes; negative for no limit.
inline pid_t StartChild(const std::function<int()> &work, long long fileSizeLimit = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    signal(SIGXFSZ, SIG_IGN);
    if (fileSizeLimit >= 0) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    int result = 99;
    try {
        result = work();
    } catch (...) {
        result = 98;
    }
    _exit(result);
}

// The child's exit code once it ended; minus the signal's number when a signal ended it.
inline int WaitForChild(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

inline int RunInChild(const std::function<int()> &work, long long fileSizeLimit = -1)
{
    const pid_t pid = StartChild(work, fileSizeLimit);
    return pid < 0 ? -1000 : WaitForChild(pid);
}

// Kills the child after a random time of up to maxMicroseconds.
inline void KillChildAfterRandomTime(pid_t pid, int maxMicroseconds)
{
    usleep(useconds_t(QRandomGenerator::global()->bounded(maxMicroseconds)));
    kill(pid, SIGKILL);
    WaitForChild(pid);
}
