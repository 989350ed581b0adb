#pragma once
// A grid's view of a table model: only the named source columns (named in the source's order), so
// that a grid's column numbers count its visible fields (column 0 = the first named field).
// Sorting, when asked for, ignores letter case and follows the collation of a locale.

#include <QCollator>
#include <QSortFilterProxyModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStringList>

// The record indicator beside a grid's current row: "▶" browsing, "✎" editing it, "*" a new row
// not stored yet.
enum class RecordState { Browsing, Editing, Inserting };

inline QString RecordMark(RecordState state)
{
    switch (state) {
    case RecordState::Editing:
        return QStringLiteral("\u270E");
    case RecordState::Inserting:
        return QStringLiteral("*");
    case RecordState::Browsing:
        break;
    }
    return QStringLiteral("\u25B6");
}

class TColumnsProxy : public QSortFilterProxyModel
{
public:
    TColumnsProxy(QSqlTableModel *source, const QStringList &fields, QObject *parent)
        : QSortFilterProxyModel(parent), m_source(source), m_fields(fields)
    {
        setSourceModel(source);
        setDynamicSortFilter(true);
        // A sort can only place the rows the source has read, and a table model reads 256 at a
        // time as a grid is scrolled: so the grid's rows are all read at once, now and after
        // every select, and each batch is sorted into its place as it arrives.
        FetchAll();
        connect(source, &QAbstractItemModel::modelReset, this, [this] { FetchAll(); });
    }

    // Sorts by the locale's collation, ignoring letter case.
    void SetCollation(const QLocale &locale)
    {
        m_collator = QCollator(locale);
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
        m_collator.setNumericMode(false);
    }

    // The source row's value of a field, by name; an invalid value for a row outside the grid.
    QVariant FieldValue(int row, const QString &field) const
    {
        const QModelIndex at = mapToSource(index(row, 0));
        return at.isValid() ? m_source->data(m_source->index(at.row(), m_source->fieldIndex(field)))
                            : QVariant();
    }

    // The grid row whose field holds value; -1 when none does.
    int RowOf(const QString &field, const QVariant &value) const
    {
        for (int row = 0; row < rowCount(); ++row) {
            if (FieldValue(row, field) == value)
                return row;
        }
        return -1;
    }

    // Rows without numbers in the vertical header: a narrow indicator column, marked at one row.
    bool BlankRowHeaders = false;

    // The record indicator: `mark` (RecordMark) beside grid row `row`; -1: none.
    void SetMark(int row, const QString &mark)
    {
        if (row == m_markedRow && mark == m_mark)
            return;
        m_markedRow = row;
        m_mark = mark;
        if (rowCount() > 0)
            Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (BlankRowHeaders && orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section == m_markedRow ? m_mark : QString();
        // A screen reader hears a row by its number, not by the indicator's arrow.
        if (BlankRowHeaders && orientation == Qt::Vertical && role == Qt::AccessibleTextRole)
            return QString::number(section + 1);
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        return m_collator.compare(left.data().toString(), right.data().toString()) < 0;
    }

    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &) const override
    {
        return m_fields.contains(m_source->record().fieldName(sourceColumn));
    }

private:
    void FetchAll()
    {
        while (m_source->canFetchMore())
            m_source->fetchMore();
    }

    QSqlTableModel *m_source;
    QStringList m_fields;
    QCollator m_collator;
    int m_markedRow = -1;
    QString m_mark;
};
