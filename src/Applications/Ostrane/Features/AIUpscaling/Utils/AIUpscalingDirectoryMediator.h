#pragma once
// The output folder of the upscaling window, with a history of its own in the settings:
// "same as input" (reported as an empty path) or a folder. Every choice is reported by
// DestinationDirectoryChanged and saved at once. GUI thread.
#include "src/Applications/Ostrane/Mediators/DirectoryMediator.h"

namespace Tavrin::Converter::AIUpscaling::Utils {

class AIUpscalingDirectoryMediator : public DirectoryMediator {
    Q_OBJECT
public:
    AIUpscalingDirectoryMediator(QWidget& window, IWidgetProvider& provider, QObject* parent, Services services = {});
    ~AIUpscalingDirectoryMediator() override;

    // Loads the history, builds the menu and reports the current choice; once, after the
    // signal is connected.
    void Init();

    bool CreateDestinationDirectory(const QString& path) const override;
    std::string KeySettingsHistory() const override;
    std::string KeySettingsHistoryLenght() const override;
    bool VerifyLoadedDirectory(const QString& path) const override;
    void SelectionPath(int index, const QString& path);
    bool IsSameAsInput() const { return m_sameAsInput; }

public slots:
    void OnActionSelected(const QString& path) override;
    void OnComboBoxTextChanged(const QString& path);

signals:
    void DestinationDirectoryChanged(const QString& path, bool sameAsInput);

private:
    bool m_sameAsInput = false;
};

}  // namespace Tavrin::Converter::AIUpscaling::Utils
