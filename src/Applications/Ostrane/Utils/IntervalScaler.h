#pragma once
// Chooses the unit of a value from a table of interval starts (0 "B", 1000 "KB", ...):
// setting a value picks the interval with the largest start not above it, and scaling
// then divides by that interval's start.
#include "src/Applications/Ostrane/Utils/LogicError.h"

#include <cmath>
#include <map>

namespace Tavrin::Utils {

template <class ValueType, class ScaledType, class TagType>
class IntervalScaler {
public:
    using Intervals = std::map<ValueType, TagType>;

    IntervalScaler() : m_current(m_intervals.rend()) {}
    IntervalScaler(Intervals intervals, ValueType value) : m_intervals(std::move(intervals)), m_current(m_intervals.rend())
    {
        SetValue(value);
    }
    IntervalScaler(const IntervalScaler& other) : IntervalScaler(other.m_intervals, other.m_value) {}
    IntervalScaler& operator=(const IntervalScaler& other)
    {
        if (this != &other) {
            m_intervals = other.m_intervals;
            m_current = m_intervals.rend();
            SetValue(other.m_value);
        }
        return *this;
    }

    void SetValue(ValueType value)
    {
        m_value = value;
        m_current = m_intervals.rbegin();
        while (m_current != m_intervals.rend() && m_current->first > value)
            ++m_current;
    }
    ValueType GetLastValue() const { return m_value; }

    // By the interval of the value set last, not of the argument.
    ScaledType GetScaledValue(ValueType value) const
    {
        const ValueType start = Current().first;
        return start == ValueType{} ? static_cast<ScaledType>(value)
                                    : static_cast<ScaledType>(static_cast<double>(value) / static_cast<double>(start));
    }
    ValueType GetValue(ScaledType scaled) const
    {
        const ValueType start = Current().first;
        const double factor = start == ValueType{} ? 1.0 : static_cast<double>(start);
        return static_cast<ValueType>(std::trunc(static_cast<double>(scaled) * factor));
    }
    TagType GetTag() const { return Current().second; }

private:
    const typename Intervals::value_type& Current() const
    {
        if (m_current == m_intervals.rend())
            TAVRIN_THROW_LOGIC_ERROR("Invalid scaler interval");
        return *m_current;
    }

    ValueType m_value{};
    Intervals m_intervals;
    typename Intervals::const_reverse_iterator m_current;
};

}  // namespace Tavrin::Utils
