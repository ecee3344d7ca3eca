#pragma once
// The main window. Until the full window lands this is an empty, dark window with the
// product's title that keeps the start-up contract: files queued before the first show
// are handed over at the first show, FirstShow is emitted once, geometry is kept.
#include "src/Applications/Ostrane/WhenCompleteMode.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

namespace Tavrin {
class TranscoderModel;
namespace App {
class IApplicationRegistryProvider;
}
}  // namespace Tavrin

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    MainForm(Tavrin::TranscoderModel& model, std::shared_ptr<Tavrin::App::IApplicationRegistryProvider> registry,
             QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~MainForm() override;

    void AddPreloadedFiles(const QStringList& files);
    // Adds the queued files and empties the queue.
    void PreloadFiles();
    // Throws std::logic_error for an empty list.
    void AddFiles(const QStringList& files);
    void RestoreGeometry();
    void SaveGeometry();
    // Brings the window to the front (also from minimised).
    void BringToFront();

public slots:
    void AddFile(const QString& path);

signals:
    void FirstShow();
    void EnableWatchFolder();
    void WhenCompleteModeChanged(WhenCompleteMode mode);
    void FilesAdded(const QStringList& files);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Tavrin::TranscoderModel& m_model;
    QStringList m_preloaded;
    bool m_shown = false;
};
