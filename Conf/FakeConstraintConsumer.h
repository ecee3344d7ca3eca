#pragma once
// Collects the allowed values of a constraint.
#include "Conf/IConstraintConsumer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Conf {

class FakeConstraintConsumer : public IConstraintConsumer {
public:
    void OnValue(const Core::Property& value) override { m_values.push_back(value); }
    const std::vector<Core::Property>& GetValues() const { return m_values; }
    // The values that are texts / int64, in order; others are skipped.
    std::vector<std::string> GetStrings() const;
    std::vector<std::int64_t> GetInt64s() const;

private:
    std::vector<Core::Property> m_values;
};

}  // namespace Tavrin::Conf
