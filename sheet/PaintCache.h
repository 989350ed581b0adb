#pragma once
// PaintCache: values one paint of the sheet works out for many cells (a text's width, its layout),
// kept for the next paint. What a paint used stays for the next one; what it did not use is
// dropped when the next paint ends, so the cache holds at most two paints' worth however many
// years, sizes or names the sheet shows over a session.

#include <QHash>
#include <QtGlobal>

template <typename Key, typename Value>
class PaintCache
{
public:
    // The value for key: kept from this paint or the last, else made by make() and kept. The
    // reference holds until the next call of Get, EndPaint or Clear (a value added may move the
    // others); a change made through it is kept.
    template <typename Make>
    Value &Get(const Key &key, Make make)
    {
        auto found = m_entries.find(key);
        if (found == m_entries.end())
            found = m_entries.insert(key, Entry{make(), m_paint});
        found->UsedIn = m_paint;
        return found->Kept;
    }

    // A paint ended: what it did not use goes.
    void EndPaint()
    {
        m_entries.removeIf([this](const auto &entry) { return entry.value().UsedIn != m_paint; });
        ++m_paint;
    }

    void Clear() { m_entries.clear(); }

private:
    struct Entry
    {
        Value Kept;
        quint64 UsedIn = 0; // the number of the last paint that used it
    };
    QHash<Key, Entry> m_entries; // one table for this paint and the last: one look-up a use
    quint64 m_paint = 0;         // the number of the paint under way
};
