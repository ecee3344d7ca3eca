#pragma once
// A wish to interrupt the user, proposed by name; running it does what its proposer stored.
#include <functional>
#include <string>

namespace Tavrin::ExternalStimulus {

struct Action {
    std::string name;
    std::function<void()> run;
};

}  // namespace Tavrin::ExternalStimulus
