#pragma once
// Shows the watch-folder log newest first under age headings, and saves a copy of it or
// clears it. Reads the log once, when built.
#include <QDialog>
#include <QString>

#include <functional>

class QListWidget;
class QPushButton;

namespace Tavrin {
namespace WatchFolder {
class WatchFolder;
}

class WatchFolderLogViewer : public QDialog {
    Q_OBJECT
public:
    // Asks where to save; empty when the user cancelled.
    using SaveNameChooser = std::function<QString(QWidget* parent, const QString& proposal)>;

    WatchFolderLogViewer(WatchFolder::WatchFolder* engine, QWidget* parent = nullptr,
                         SaveNameChooser chooseSaveName = {});

    QListWidget* List() const { return m_list; }

signals:
    void ClearLog();
    void SaveLog(const QString& path);

protected slots:
    void OnSaveLog();
    void OnClearLog();
    void OnHelp() {}

private:
    void Fill(const QString& logFile);

    WatchFolder::WatchFolder* m_engine;
    SaveNameChooser m_chooseSaveName;
    QListWidget* m_list;
    QPushButton* m_clear;
    QPushButton* m_save;
    QPushButton* m_close;
};

}  // namespace Tavrin
