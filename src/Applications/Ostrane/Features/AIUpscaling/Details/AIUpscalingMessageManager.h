#pragma once
// The upscaling window's message boxes and its frameless "Waiting..." note.
#include "App/Context/ApplicationContext.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingMessagePresenter.h"

#include <QPointer>

#include <QLabel>
class QWidget;


namespace Tavrin::Converter::AIUpscaling::Details {

class AIUpscalingMessageManager : public UseCases::IAIUpscalingMessagePresenter {
public:
    AIUpscalingMessageManager(const App::ITopManager& topManager, QWidget* parent);

    void ShowErrorLoadFileMessage() override;
    void ShowErrorUpscaleMessage() override;
    void ShowErrorBigSizeMessage() override;
    void ShowUpscalingCompletedMessage(const ioPath& output) override;
    void ShowHoldingMessage() override;
    void HideHoldingMessage() override;

    // The rich text of the load error, with the links filled in.
    QString LoadErrorText() const;
    const QLabel* HoldingNote() const { return m_note; }

private:
    void ShowError(const QString& text) const;
    void ShowBox(int level, const QString& title, const QString& text) const;

    const App::ITopManager& m_topManager;
    QPointer<QWidget> m_parent;
    QPointer<QLabel> m_note;  // belongs to the window
};

}  // namespace Tavrin::Converter::AIUpscaling::Details
