#pragma once
// The test harness. addTest parses the command line for the hook's options at once and
// hands the hook the result, so the hook's answers are ready before start-up asks them.
// initialize runs every hook once the managers exist.
#include "App/NotNull.h"
#include "Core/PropagateConstPtr.h"

#include <memory>

namespace Tavrin::App {

class ITest;
class ILifetimeManager;
class ICustomizationManager;
class ILookAndFeelManager;
class ILinksManager;
namespace NagScreen {
class IManager;
}

class Testing {
public:
    explicit Testing(std::shared_ptr<ILifetimeManager> lifetime);
    ~Testing();

    void addTest(NotNull<std::shared_ptr<ITest>> test);
    void initialize(const std::shared_ptr<ICustomizationManager>& customization,
                    const std::shared_ptr<ILookAndFeelManager>& lookAndFeel, const std::shared_ptr<ILinksManager>& links,
                    const std::shared_ptr<NagScreen::IManager>& nags);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::App
