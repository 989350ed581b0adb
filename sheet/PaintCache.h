#pragma once
// PaintCache: values one paint of the sheet works out for many cells (a text's width, its layout),
// kept for the next paint. What a paint used stays for the next one; what it did not use is
// dropped when the next paint ends, so the cache holds at most two paints' worth however many
// years, sizes or names the sheet shows over a session.

#include <QHash>

#include <utility>

template <typename Key, typename Value>
class PaintCache
{
public:
    // The value for key: kept from this paint or the last, else made by make() and kept.
    template <typename Make>
    Value Get(const Key &key, Make make)
    {
        if (const auto found = m_thisPaint.constFind(key); found != m_thisPaint.cend())
            return *found;
        const auto kept = m_lastPaint.constFind(key);
        return *m_thisPaint.insert(key, kept != m_lastPaint.cend() ? *kept : make());
    }

    // A paint ended: what it used is what the next paint finds.
    void EndPaint()
    {
        m_lastPaint = std::move(m_thisPaint);
        m_thisPaint.clear();
    }

    void Clear()
    {
        m_thisPaint.clear();
        m_lastPaint.clear();
    }

private:
    QHash<Key, Value> m_thisPaint;
    QHash<Key, Value> m_lastPaint;
};
