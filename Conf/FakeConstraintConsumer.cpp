/*
 * Filters the collected values down to one value type, keeping their order and returning copies,
 * so an empty result means that no collected value had that type.
 */
#include "Conf/FakeConstraintConsumer.h"

namespace Tavrin::Conf {

std::vector<std::string> FakeConstraintConsumer::GetStrings() const
{
    std::vector<std::string> out;
    for (const Core::Property& v : m_values)
        if (v.GetValueType() == Core::Property::ValueType::String)
            out.push_back(v.GetString());
    return out;
}

std::vector<std::int64_t> FakeConstraintConsumer::GetInt64s() const
{
    std::vector<std::int64_t> out;
    for (const Core::Property& v : m_values)
        if (v.GetValueType() == Core::Property::ValueType::Int64)
            out.push_back(v.GetInt64());
    return out;
}

}  // namespace Tavrin::Conf
