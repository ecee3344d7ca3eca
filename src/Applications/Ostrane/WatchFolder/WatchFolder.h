#pragma once
// The watch-folder mode: converting every media file that comes into one folder tree.
// Nothing in the program switches the mode on, so the engine stays off: it is handed the
// model's events and has its signals wired, but reacts to nothing and sends nothing.
// GUI thread.
#include "ClientAPI/PresetStorage.h"
#include "Transcoder/ITranscoderModelEvent.h"

#include <QObject>
#include <QString>

class MainForm;

namespace Tavrin {
class TranscoderModel;
}

namespace Tavrin::WatchFolder {

class WatchFolder : public QObject, public virtual ITranscoderModelEvent {
    Q_OBJECT
public:
    // Made on first use, destroyed at process exit.
    static WatchFolder* GetInstance();

    // Keeps none of its arguments.
    void Initialize(MainForm* mainForm, TranscoderModel* model, ClientAPI::PresetStoragePtr presets);
    bool IsEnabled() const { return m_enabled; }
    // Whether this build offers the watch-folder mode at all, and whether a watched and an
    // output folder are set; neither until the watch folder is built.
    bool IsWatchFolderAvailable() const { return false; }
    bool IsWatchFolderConfigured() const { return false; }

    void OnModelStatusChanged(std::uint32_t) override {}
    void OnItemAdded(std::uint32_t) override {}
    void OnItemListAdded(const std::vector<std::uint32_t>&) override {}
    void OnItemChanged(std::uint32_t) override {}
    void OnItemRemoved(std::uint32_t) override {}
    void OnAllTranscodingCompleted(bool, const std::vector<ioPath>&) override {}
    void OnAllTranscodingAborted(const std::vector<ioPath>&) override {}

signals:
    void WatchFolderEnabled(bool enabled);
    // Asks the window to add one file of the watched folder.
    void ConvertFile(const QString& path);
    void RemoveItemFromModel(uint32_t uid);
    void ShowTrayMessage(const QString& title, const QString& text);

private:
    WatchFolder() = default;

    bool m_enabled = false;
};

}  // namespace Tavrin::WatchFolder
