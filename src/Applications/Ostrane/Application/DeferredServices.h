#pragma once
// What start-up makes after the single-instance guard, before the main phase: the OpenGL and
// conversion-core set-ups (made, not started; the core's start takes the patent activator as
// it is by then), the internet-connection checker in the application context, the
// message-screen action strategy that posts the survey's answers, and the local usage
// recorder. A failure in any of them ends start-up as one in the configuration does: it is
// logged and nothing is returned.
#include "App/Context/ApplicationContext.h"
#include "Proc/IPatentActivator.h"

#include <memory>
#include <optional>

class NagActionStrategy;
class NagController;

namespace Tavrin {
namespace Core {
class ScopedFunctionCall;
}
namespace QA {
class QASupport;
}
namespace App {
class IInternetConnectionChecker;
}
}  // namespace Tavrin

namespace Tavrin::Converter::Startup {

struct DeferredServices {
    std::shared_ptr<Core::ScopedFunctionCall> opengl;
    std::shared_ptr<Core::ScopedFunctionCall> core;
    std::shared_ptr<App::IInternetConnectionChecker> internetChecker;
    std::shared_ptr<NagActionStrategy> nagActions;
};

std::optional<DeferredServices> MakeDeferredServices(App::ITopManager& context, const QA::QASupport& qaSupport,
                                                     const std::shared_ptr<NagController>& survey,
                                                     const Proc::IPatentActivator::Ptr& patentActivator);

}  // namespace Tavrin::Converter::Startup
