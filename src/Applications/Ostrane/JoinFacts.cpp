/*
 * Keeps running totals over a set of rows. Set and Remove pass the stored row through Count, out
 * before it changes or goes and in when it arrives, so the totals match m_rows between calls.
 */
#include "src/Applications/Ostrane/JoinFacts.h"

#include "Util/Drain.h"

namespace Tavrin {

void JoinFacts::Count(const Row& row, bool add)
{
    const auto step = [add](std::size_t& n) { n = add ? n + 1 : n - 1; };
    if (row.hasEffects)
        step(m_withEffects);
    if (!row.valid)
        return;
    step(m_valid);
    auto& n = m_formats[row.formatKey];
    step(n);
    // Keys at zero must go, because AllowsLosslessJoin takes the map's size as the number of
    // different formats.
    if (n == 0)
        m_formats.erase(row.formatKey);
}

void JoinFacts::Set(std::uint32_t uid, Row row)
{
    const auto it = m_rows.find(uid);
    if (it != m_rows.end()) {
        Count(it->second, false);
        it->second = std::move(row);
        Count(it->second, true);
        return;
    }
    Count(row, true);
    m_rows.emplace(uid, std::move(row));
}

void JoinFacts::Remove(std::uint32_t uid)
{
    const auto it = m_rows.find(uid);
    if (it == m_rows.end())
        return;
    Count(it->second, false);
    m_rows.erase(it);
}

bool JoinFacts::ReleaseSome(const std::function<bool()>& more)
{
    bool first = true;
    if (!Util::DrainFront(m_rows, more, first))
        return false;
    Clear();
    return true;
}

void JoinFacts::Clear()
{
    m_rows.clear();
    m_formats.clear();
    m_valid = 0;
    m_withEffects = 0;
}

}  // namespace Tavrin
