/*
 * Probes whether OpenGL works and arranges a restart with the other implementation. A request is
 * kept in one process-wide variable, which the helper sets and the switcher reads and clears. The
 * switch itself travels in an environment variable that the restarted process inherits, and the
 * same variable is read to tell which implementation is in use.
 */
#include "App/Opengl/Opengl.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <glog/logging.h>

namespace Tavrin::App {

namespace {
constexpr int kHardware = 1;
constexpr int kSoftware = 2;

// 0 means that nothing was requested. Access is not locked.
int g_requestedImplementation = 0;

bool SoftwareRenderingInUse()
{
    // Only the exact value "1" counts, which is what restartConfirmation sets.
    return QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL) || qgetenv("LIBGL_ALWAYS_SOFTWARE") == "1";
}
}  // namespace

int InitializeOpengl(const std::shared_ptr<IProductSettingsManager>&, const std::shared_ptr<ICustomizationManager>&,
                     const std::shared_ptr<ILinksManager>&, QWidget*, InitializationStrategy)
{
    // Headless platforms have no OpenGL to offer; nothing to switch there.
    if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal")
        return 0;
    QOpenGLContext context;
    if (!context.create()) {
        LOG(WARNING) << "No OpenGL context can be created";
        // A failure result, not the number of the software implementation.
        return 2;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // A context must be current on a valid surface before any GL function may be called, including
    // the renderer query below.
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        LOG(WARNING) << "The OpenGL context cannot be made current";
        return 2;
    }
    // glGetString may return null, hence the substitute text in the log line.
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    LOG(INFO) << "OpenGL " << context.format().majorVersion() << "." << context.format().minorVersion() << " on "
              << (renderer ? renderer : "unknown renderer");
    context.doneCurrent();
    return 0;
}

bool OpenglSwitcher::restartConfirmation(const std::function<bool()>& quitFn, int, int, bool* out)
{
    if (out)
        *out = false;
    const int requested = OpenglSwitchHelper::requestedImplementation();
    // With no request on hardware, the target is 2 and the user is asked. With no request on
    // software, the target equals the current 2 and the call ends without a question. A request
    // for 1 on software asks about hardware.
    const int target = requested == 0 ? kSoftware : requested;
    if (target == OpenglSwitchHelper::currentImplementation())
        return false;
    const QString text =
        requested == 0
            ? QCoreApplication::translate(
                  "OpenglSwitcher", "The graphics driver cannot show video. Restart the program with software rendering?")
            : target == kSoftware
                  ? QCoreApplication::translate("OpenglSwitcher", "Restart the program with software rendering?")
                  : QCoreApplication::translate("OpenglSwitcher", "Restart the program with hardware rendering?");
    const auto answer =
        QMessageBox::question(m_parent, QCoreApplication::translate("OpenglSwitcher", "Video rendering"), text);
    // quitFn comes last, so it runs only after a yes. A refused quit returns here, with the
    // environment and the pending request unchanged.
    if (answer != QMessageBox::Yes || !quitFn || !quitFn())
        return false;
    // The new process inherits the environment.
    if (target == kSoftware)
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    else
        qunsetenv("LIBGL_ALWAYS_SOFTWARE");
    // The request is now carried by the environment; clearing it keeps a later call from acting on
    // it again.
    OpenglSwitchHelper::requestImplementationSwitch(0);
    if (out)
        *out = true;
    return true;
}

int OpenglSwitchHelper::currentImplementation()
{
    return SoftwareRenderingInUse() ? kSoftware : kHardware;
}

void OpenglSwitchHelper::requestImplementationSwitch(int implementation)
{
    g_requestedImplementation = implementation;
}

int OpenglSwitchHelper::requestedImplementation()
{
    return g_requestedImplementation;
}

std::unique_ptr<OpenglSwitcher> OpenglSwitchHelper::createSwitcher(const std::shared_ptr<IInternetConnectionChecker>&,
                                                                   QWidget* parent)
{
    return std::make_unique<OpenglSwitcher>(parent);
}

}  // namespace Tavrin::App

namespace Tavrin::Ogl {

OglManager& OglManager::GetInstance()
{
    // Built on the first call and shared by all callers; the language makes this first
    // construction thread-safe, but not later use of the object.
    static OglManager manager;
    return manager;
}

}  // namespace Tavrin::Ogl
