#pragma once
// Temporary files beside a file the program replaces (a backup being written, a restore or an
// import being put in place) carry the number of the process that made them, so that the next
// run can tell the ones a killed process left behind from those another running process is
// still writing, and remove only the former.

#include <QString>
#include <QStringList>

// A QTemporaryFile template beside `target`: "<target><suffix>-<this process>-XXXXXX".
QString TemporaryBeside(const QString &target, const QString &suffix);

// Removes "<target><suffix>-<process>-*" (with SQLite's journals beside them) for each suffix
// whose process no longer runs. Returns how many files were removed.
int RemoveLeftOvers(const QString &target, const QStringList &suffixes);
