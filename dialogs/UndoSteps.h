#pragma once
// TUndoSteps: the running program's undo history. Every change made to events, groups, shift
// kinds, the shift pattern and single days is one step, recorded after it was written with the rows as they
// were before and after it; undo puts the "before" back through the data module, redo the
// "after". A step that the database refuses on undo or redo (a name taken meanwhile) throws
// TlError and leaves both the rows and the history as they were.

#include "Data.h"
#include "DayChanges.h"

#include <QString>
#include <array>
#include <QUndoStack>
#include <functional>
#include <optional>

class QWidget;

// A step's text from the language file's main-window section (key "undoEvent", "undoGroup",
// "undoKinds", "undoPattern"), with the row's name for %1 where given.
QString StepText(const QString &languageFile, const QString &key, const QString &name = QString());

// Ctrl+Z and Ctrl+Y in a dialog: run(true) undoes, run(false) redoes. A text field with the focus
// keeps the keys for its own typing.
void AddUndoKeys(QWidget *window, const std::function<void(bool undo)> &run);

// The crews a rotation template sets: their number and start dates, as the settings hold them.
struct CrewSetup
{
    int Count = 0;                 // 1..8
    std::array<QString, 8> Starts; // DateKeys "yyyymmdd" of crews 1..8
    bool operator==(const CrewSetup &) const = default;
};

class TUndoSteps : public QUndoStack
{
    Q_OBJECT
public:
    TUndoSteps(TMdlData &data, QObject *parent = nullptr);

    // text: what the step did, for the Edit menu ("Ereignis „Ostern“").
    void EventChanged(const QString &text, const std::optional<EventRow> &before,
                      const std::optional<EventRow> &after);
    void GroupChanged(const QString &text, const std::optional<GroupRow> &before,
                      const std::optional<GroupRow> &after);
    // The kinds and the pattern before a change of either; after it, KindsOrPatternChanged with
    // what this returned (a change that changed nothing records no step).
    TMdlData::KindsAndPattern KindsAndPatternNow() const { return m_data.TakeKindsAndPattern(); }
    void KindsOrPatternChanged(const QString &text, const TMdlData::KindsAndPattern &before);
    // A rotation template: the kinds and the pattern, and the crews when it set them (crewsBefore
    // given and TakeCrews / PutCrews bound), one step.
    void TemplateApplied(const QString &text, const TMdlData::KindsAndPattern &before,
                         const std::optional<CrewSetup> &crewsBefore);
    // Reading and writing the crews (the options dialog binds them); unset, a template's step
    // holds its kinds and pattern only.
    std::function<CrewSetup()> TakeCrews;
    std::function<void(const CrewSetup &)> PutCrews;

    // Changes to single days (a vacation over a range, a swap, a removal) as one step.
    void DayChangesMade(const QString &text, const DayChangesStep &step);

Q_SIGNALS:
    // Rows were put back by an undo or redo: whatever shows them reads them again.
    void RowsPutBack();

private:
    TMdlData &m_data;
};
