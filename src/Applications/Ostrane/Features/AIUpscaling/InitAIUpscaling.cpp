#include "src/Applications/Ostrane/Features/AIUpscaling/InitAIUpscaling.h"

#include "App/Application.h"
#include "App/Lifetime/ILifetimeManager.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>

#include <glog/logging.h>

namespace {

// The window of the AI-upscaling-only mode; closing it ends the program.
class UpscalingWindow : public QMainWindow {
public:
    UpscalingWindow()
    {
        setObjectName("AIUpscalingWindow");
        setWindowTitle("Transvelor AI Upscaling");
        auto* label = new QLabel("Transvelor AI Upscaling", this);
        label->setAlignment(Qt::AlignCenter);
        setCentralWidget(label);
        resize(960, 600);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (const auto lifetime = Tavrin::App::Application::GetLifetimeManager())
            lifetime->tryToQuit();
        event->accept();
    }
};

class Interactor : public Tavrin::Converter::AIUpscaling::Entities::IInteractor {
public:
    explicit Interactor(bool onlyAIUpscaling)
    {
        if (!onlyAIUpscaling)
            return;
        m_window = std::make_unique<UpscalingWindow>();
        m_window->show();
    }

private:
    std::unique_ptr<UpscalingWindow> m_window;
};

}  // namespace

std::shared_ptr<Tavrin::Converter::AIUpscaling::Entities::IInteractor> InitAIUpscaling(
    Tavrin::App::ITopManager&, const std::shared_ptr<Tavrin::Converter::IFileStorage>&,
    const std::unique_ptr<Tavrin::Mediator>&, QWidget*, bool onlyAIUpscaling)
{
    LOG(INFO) << "AI upscaling set up" << (onlyAIUpscaling ? " as the only mode" : "");
    return std::make_shared<Interactor>(onlyAIUpscaling);
}

namespace Tavrin::Converter::AIUpscaling::Adapters {
StatisticsHandler& StatisticsHandler::GetInstance()
{
    static StatisticsHandler handler;
    return handler;
}
}  // namespace Tavrin::Converter::AIUpscaling::Adapters
