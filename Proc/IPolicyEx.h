#pragma once
// Which implementations (Proc::ImplNames) of a codec the engine may use. Keyed by codec
// identifier (Conf::IFormatCodec ids) and implementation name. A codec with no rules allows
// every implementation; SetImplementations restricts it to a list, SetImplementationEnabled
// switches one implementation on or off explicitly. Safe to use from any thread: the engine
// reads the installed policies on its workers while the GUI changes them.
#include "Core/RefCountable.h"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Proc {

// The rules of one codec, as a policy keeps them (for storing and copying).
struct CodecImplementationRule {
    std::optional<std::vector<std::string>> implementations;  // allowed, in order; none = all
    std::vector<std::string> enabled;                          // switched on explicitly
    std::vector<std::string> disabled;                         // switched off explicitly
};

class IPolicyEx : public IRefCountable {
public:
    using Ptr = boost::intrusive_ptr<IPolicyEx>;

    virtual bool IsImplementationEnabled(const std::string& codec, const std::string& implementation) const = 0;
    // Switching on an implementation outside the codec's list adds it to the list.
    virtual void SetImplementationEnabled(const std::string& codec, const std::string& implementation,
                                          bool enabled) = 0;
    virtual void SetImplementations(const std::string& codec, const std::vector<std::string>& implementations) = 0;
    // Every codec that has rules, by codec identifier.
    virtual std::map<std::string, CodecImplementationRule> GetRules() const = 0;
};

}  // namespace Tavrin::Proc
