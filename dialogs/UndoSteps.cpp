/*
 * Records changes that are already written as steps of a QUndoStack, and puts the stored rows back
 * on undo and redo. Each recording method compares the state before and after, drops a change that
 * changed nothing, and pushes a command holding both states. The commands share DoneStep, which
 * skips the redo that push triggers and leaves the actual writing to Apply in its subclasses.
 * After each later undo or redo it emits RowsPutBack, so that views can read the rows again.
 */
#include "UndoSteps.h"

#include "Lang.h"
#include "StoredChanges.h"

#include <QAction>
#include <QUndoCommand>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

// Found by the optionals' comparison through the rows' own (the global) namespace.
static bool operator==(const EventRow &a, const EventRow &b)
{
    // EventChanged relies on this to drop changes that changed nothing. A field left out here
    // would make an edit of that field alone record no step.
    return a.Ev_no == b.Ev_no && a.Ev_name == b.Ev_name && a.Et_no == b.Et_no && a.Ea_no == b.Ea_no
        && a.Eg_no == b.Eg_no && a.Ev_from == b.Ev_from && a.Ev_to == b.Ev_to;
}

static bool operator==(const GroupRow &a, const GroupRow &b)
{
    return a.Eg_no == b.Eg_no && a.Eg_name == b.Eg_name && a.Eg_color == b.Eg_color && a.Eg_free == b.Eg_free
        && a.Eg_name_e == b.Eg_name_e;
}

static bool operator==(const TMdlData::KindsAndPattern &a, const TMdlData::KindsAndPattern &b)
{
    return a.Kinds == b.Kinds && a.Pattern == b.Pattern;
}

namespace {

// A step that is already done when it is pushed: the first redo (QUndoStack::push) does nothing.
class DoneStep : public QUndoCommand
{
public:
    DoneStep(const QString &text, TUndoSteps &steps) : QUndoCommand(text), m_steps(steps) {}

    void redo() override
    {
        if (m_pushed) {
            Apply(false);
            Q_EMIT m_steps.RowsPutBack();
        }
        m_pushed = true;
    }
    void undo() override
    {
        // If Apply throws, the signal is not sent.
        Apply(true);
        Q_EMIT m_steps.RowsPutBack();
    }

protected:
    virtual void Apply(bool undo) = 0; // undo: put the rows before the change back, else after

private:
    TUndoSteps &m_steps;
    bool m_pushed = false;
};

// One row of events or groups: added (no before), changed, or deleted (no after).
template <typename Row, int Row::*Key>
class RowStep final : public DoneStep
{
public:
    using Put = void (TMdlData::*)(const Row &);
    using Remove = void (TMdlData::*)(int);

    RowStep(const QString &text, TUndoSteps &steps, TMdlData &data, Put put, Remove remove,
            const std::optional<Row> &before, const std::optional<Row> &after)
        : DoneStep(text, steps), m_data(data), m_put(put), m_remove(remove), m_before(before), m_after(after)
    {
    }

protected:
    void Apply(bool undo) override
    {
        // For an added row 7, before is empty: undo finds no target row and removes 7 by its key,
        // redo puts the after row. For a deleted row it is the reverse. A changed row is put both
        // ways and the other state is not removed, so both must carry the same key.
        const std::optional<Row> &from = undo ? m_after : m_before;
        const std::optional<Row> &to = undo ? m_before : m_after;
        if (to)
            (m_data.*m_put)(*to);
        else if (from)
            (m_data.*m_remove)((*from).*Key);
    }

private:
    TMdlData &m_data;
    Put m_put;
    Remove m_remove;
    std::optional<Row> m_before;
    std::optional<Row> m_after;
};

class KindsStep final : public DoneStep
{
public:
    KindsStep(const QString &text, TUndoSteps &steps, TMdlData &data, const TMdlData::KindsAndPattern &before,
              const TMdlData::KindsAndPattern &after)
        : DoneStep(text, steps), m_data(data), m_before(before), m_after(after)
    {
    }

protected:
    // Swaps the whole set of kinds and the whole pattern, not single rows.
    void Apply(bool undo) override { m_data.PutKindsAndPattern(undo ? m_before : m_after); }

private:
    TMdlData &m_data;
    TMdlData::KindsAndPattern m_before;
    TMdlData::KindsAndPattern m_after;
};

// A template: the kinds and the pattern, and the crews it set.
class TemplateStep final : public DoneStep
{
public:
    TemplateStep(const QString &text, TUndoSteps &steps, TMdlData &data, const TMdlData::KindsAndPattern &before,
                 const TMdlData::KindsAndPattern &after, const std::optional<CrewSetup> &crewsBefore,
                 const std::optional<CrewSetup> &crewsAfter)
        : DoneStep(text, steps), m_steps(steps), m_data(data), m_before(before), m_after(after),
          m_crewsBefore(crewsBefore), m_crewsAfter(crewsAfter)
    {
    }

protected:
    void Apply(bool undo) override
    {
        m_data.PutKindsAndPattern(undo ? m_before : m_after);
        const std::optional<CrewSetup> &crews = undo ? m_crewsBefore : m_crewsAfter;
        // PutCrews is looked up when the step runs, not when it was recorded; if it is unset by
        // then, only the kinds and the pattern are put back.
        if (crews && m_steps.PutCrews)
            m_steps.PutCrews(*crews);
    }

private:
    TUndoSteps &m_steps;
    TMdlData &m_data;
    TMdlData::KindsAndPattern m_before;
    TMdlData::KindsAndPattern m_after;
    std::optional<CrewSetup> m_crewsBefore;
    std::optional<CrewSetup> m_crewsAfter;
};

class DayChangesUndo final : public DoneStep
{
public:
    DayChangesUndo(const QString &text, TUndoSteps &steps, TMdlData &data, const DayChangesStep &step)
        : DoneStep(text, steps), m_data(data), m_step(step)
    {
    }

protected:
    void Apply(bool undo) override
    {
        // Range and crews are the same in both directions; only the rows put there differ.
        ReplaceChanges(m_data, m_step.Range, m_step.Crews, undo ? m_step.Before : m_step.After);
    }

private:
    TMdlData &m_data;
    DayChangesStep m_step;
};

} // namespace

QString StepText(const QString &languageFile, const QString &key, const QString &name)
{
    const QString text = ReadLangText(languageFile, u"FrmMain"_s, key);
    // Only a null name, the default, leaves the text as it is. An empty but non-null name still
    // replaces %1, with nothing.
    return name.isNull() ? text : text.arg(name);
}

void AddUndoKeys(QWidget *window, const std::function<void(bool undo)> &run)
{
    // The window owns both actions, and each keeps its own copy of run, so whatever run refers to
    // must live as long as the window.
    for (const bool undo : {true, false}) {
        auto *action = new QAction(window);
        action->setObjectName(undo ? u"iUndo"_s : u"iRedo"_s);
        action->setShortcut(undo ? QKeySequence(Qt::CTRL | Qt::Key_Z) : QKeySequence(Qt::CTRL | Qt::Key_Y));
        action->setShortcutContext(Qt::WindowShortcut);
        // The shortcut works only once the action belongs to a widget; with WindowShortcut it then
        // applies wherever the focus is in that window.
        window->addAction(action);
        QObject::connect(action, &QAction::triggered, window, [run, undo] { run(undo); });
    }
}

// Only a reference to data is kept, here and in the steps, so data must outlive the history.
TUndoSteps::TUndoSteps(TMdlData &data, QObject *parent) : QUndoStack(parent), m_data(data)
{
}

void TUndoSteps::EventChanged(const QString &text, const std::optional<EventRow> &before,
                              const std::optional<EventRow> &after)
{
    // Two empty rows also compare equal, so a pushed step has at least one row to work with.
    if (before == after)
        return;
    // The stack takes ownership of the step, and push discards steps that were undone and not
    // redone.
    push(new RowStep<EventRow, &EventRow::Ev_no>(text, *this, m_data, &TMdlData::PutEvent, &TMdlData::DeleteEvent,
                                                 before, after));
}

void TUndoSteps::GroupChanged(const QString &text, const std::optional<GroupRow> &before,
                              const std::optional<GroupRow> &after)
{
    if (before == after)
        return;
    push(new RowStep<GroupRow, &GroupRow::Eg_no>(text, *this, m_data, &TMdlData::PutGroup, &TMdlData::DeleteGroup,
                                                 before, after));
}

void TUndoSteps::KindsOrPatternChanged(const QString &text, const TMdlData::KindsAndPattern &before)
{
    // Read from the data now, so this must be called after the change was written, with a before
    // taken ahead of it.
    const TMdlData::KindsAndPattern after = m_data.TakeKindsAndPattern();
    if (before == after)
        return;
    push(new KindsStep(text, *this, m_data, before, after));
}

void TUndoSteps::TemplateApplied(const QString &text, const TMdlData::KindsAndPattern &before,
                                 const std::optional<CrewSetup> &crewsBefore)
{
    const TMdlData::KindsAndPattern after = m_data.TakeKindsAndPattern();
    // The crews are read only if the caller passed their earlier state and TakeCrews is bound.
    const std::optional<CrewSetup> crewsAfter = crewsBefore && TakeCrews ? std::optional(TakeCrews()) : std::nullopt;
    if (before == after && crewsBefore == crewsAfter)
        return;
    // Both crew states are stored or neither, so undo cannot set crews that redo has no values
    // for. A template that changed only the crews is still a step.
    push(new TemplateStep(text, *this, m_data, before, after, crewsAfter ? crewsBefore : std::nullopt, crewsAfter));
}

void TUndoSteps::DayChangesMade(const QString &text, const DayChangesStep &step)
{
    // Compares the rows alone; range and crews do not matter when nothing in them changed.
    if (step.Before == step.After)
        return;
    push(new DayChangesUndo(text, *this, m_data, step));
}
