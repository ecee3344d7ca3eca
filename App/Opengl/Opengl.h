#pragma once
// OpenGL bring-up. InitializeOpengl probes a context on an offscreen surface: 0 when
// OpenGL works, 2 when the current implementation cannot be used.
#include <functional>
#include <memory>

class QWidget;

namespace Tavrin::App {

class IProductSettingsManager;
class ICustomizationManager;
class ILinksManager;
class IInternetConnectionChecker;

enum class InitializationStrategy : int { Default = 0 };

int InitializeOpengl(const std::shared_ptr<IProductSettingsManager>& product,
                     const std::shared_ptr<ICustomizationManager>& customization,
                     const std::shared_ptr<ILinksManager>& links, QWidget* activeWindow,
                     InitializationStrategy strategy);

// Offers the software implementation when the hardware one cannot be used.
class OpenglSwitcher {
public:
    explicit OpenglSwitcher(QWidget* parent) : m_parent(parent) {}
    // Asks the user to restart with the requested implementation (software when nothing was
    // requested); on yes, quits through quitFn and prepares the restart. False when the user
    // declines, nothing can be offered or the quit is refused.
    bool restartConfirmation(const std::function<bool()>& quitFn, int from, int to, bool* out);

private:
    QWidget* m_parent;
};

// Implementations: 1 hardware, 2 software.
struct OpenglSwitchHelper {
    static std::unique_ptr<OpenglSwitcher> createSwitcher(const std::shared_ptr<IInternetConnectionChecker>& checker,
                                                          QWidget* parent);
    static int currentImplementation();
    // The implementation the next restart through a switcher starts with; 0 clears the request.
    static void requestImplementationSwitch(int implementation);
    static int requestedImplementation();
};

}  // namespace Tavrin::App

namespace Tavrin::Ogl {

// The OpenGL task manager; holds nothing in this build beyond its state.
class OglManager {
public:
    static OglManager& GetInstance();
    void Initialize() { m_initialized = true; }
    void Deinitialize() { m_initialized = false; }
    bool IsInitialized() const { return m_initialized; }

private:
    bool m_initialized = false;
};

}  // namespace Tavrin::Ogl
