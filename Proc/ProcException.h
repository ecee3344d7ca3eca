#pragma once
// Exceptions of the processing engine. Leaves add only a name; the description,
// stack and source location come from Tavrin::Exception.
#include "Core/Exception.h"

namespace Tavrin::Proc {

TAVRIN_DECLARE_EXCEPTION(ProcException, ::Tavrin::Exception);
TAVRIN_DECLARE_EXCEPTION(FilterException, ProcException);
TAVRIN_DECLARE_EXCEPTION(AnalyzerException, ProcException);
TAVRIN_DECLARE_EXCEPTION(EffectException, ProcException);

// A failure inside a processing algorithm; catchable as a filter or as a processing failure.
class AlgorithmException : public virtual FilterException, public virtual ProcException {
public:
    AlgorithmException() = default;
    explicit AlgorithmException(const std::string& description)
    {
        *this << ::Tavrin::ErrorDescription(description);
    }
};

}  // namespace Tavrin::Proc
