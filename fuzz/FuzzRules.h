#pragma once
// What every fuzz target shares: a broken rule says which and aborts (libFuzzer then reports the
// input), and scratch files go to memory where there is a memory file system.

#include <QDir>
#include <QString>
#include <cstdio>
#include <cstdlib>

inline void Require(bool condition, const char *rule, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "rule broken at line %d: %s\n", line, rule);
    std::abort();
}
#define REQUIRE(condition) Require((condition), #condition, __LINE__)

// The folder for a target's scratch files: /dev/shm where it exists (each write there syncs to
// nothing), else the system's temporary folder.
inline QString ScratchFolder()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

// A QTemporaryDir template in the scratch folder: "<scratch>/turnolux-fuzz-<name>-XXXXXX".
inline QString ScratchTemplate(const QString &name)
{
    return ScratchFolder() + QStringLiteral("/turnolux-fuzz-") + name + QStringLiteral("-XXXXXX");
}
