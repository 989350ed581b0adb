#pragma once
// Changes of the database and of the settings file that belong together (a template's shift
// kinds and pattern with the crews' count and start dates) land together or not at all, also when
// the process is killed in between or the settings file finds no room.
//
// The database part runs in one write transaction (BeginWrite). The settings part runs in a batch
// on the settings store, and before the transaction commits its bytes are written whole beside the
// settings file as "<settings>.pending"; a settings file that cannot be written so rolls the
// transaction back. The transaction also stores a random token in the database header
// (user_version), and "<settings>.pending-db" (written first) names the database and the token.
// After the commit the pending file replaces the settings file. A process killed between the
// commit and that replacement leaves both files behind: the next settings start-up
// (FinishJointWrite) asks the database for the token and puts the pending settings in place when
// it is there (the commit happened), or drops them when it is not.

#include <QString>

#include <functional>

class RegStore;
class TMdlData;

// The steps WriteJointly reports to afterStep, for the tests that stop a write at each of them.
enum class JointStep { DatabaseDone = 1, MarkerWritten, SettingsStaged, Committed, SettingsInPlace };

// settingsKey has the settings key open; settingsPart writes through it (as one batch). Without a
// settingsKey only the database part runs, in its one transaction.
// Throws TlError with nothing changed: "Cannot write the settings file "…": disk full. Nothing has
// been changed." when the settings file finds no room, and the database's words when the database
// part or the commit fails.
void WriteJointly(TMdlData &data, RegStore *settingsKey, const std::function<void()> &databasePart,
                  const std::function<void()> &settingsPart,
                  const std::function<void(JointStep)> &afterStep = {});

// Completes or drops a joint write that a killed process left behind for this settings file;
// nothing when there is none. Waits while another process's joint write holds the database.
void FinishJointWrite(const QString &settingsFile);
