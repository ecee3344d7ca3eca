#pragma once
// The about box: product name and version, the homepage when one is configured, and the
// licence notes of the libraries the program runs on, read from what is installed.
#include <QDialog>
#include <QString>

#include <memory>

class QLabel;

namespace Tavrin::App {
class ICustomizationManager;
class ILinksManager;
class ILookAndFeelManager;
}  // namespace Tavrin::App

namespace Tavrin {

class AboutBoxDialog : public QDialog {
    Q_OBJECT
public:
    AboutBoxDialog(const QString& name, const QString& secondText, const QString& address,
                   const std::shared_ptr<App::ICustomizationManager>& customization, QWidget* parent = nullptr);

    // Runs the box modally.
    static void ShowAbout(const QString& name, const QString& secondText, const QString& address,
                          const std::shared_ptr<App::ICustomizationManager>& customization,
                          const std::shared_ptr<App::ILinksManager>& links,
                          const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel, QWidget* parent);

    // One paragraph per library: version and licence as the installed library reports them.
    static QString FfmpegNote();
    static QString QtNote();
    static QString OnnxRuntimeNote();
    // The address as a link when it is an https address, else empty.
    static QString LinkFor(const QString& address);
};

}  // namespace Tavrin
