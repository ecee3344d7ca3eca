#pragma once
// The trim editor under the player's picture: the cut tools, the timeline with its markers
// and the segments beside it, with Apply and Reset. It edits the item the player shows: the
// fragments are kept on the item as they change, Apply writes the cut the conversion and
// the Output view honour. A collapsed header opens and closes it. GUI thread.
#include "Core/PropagateConstPtr.h"

#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>

class QPushButton;

namespace Tavrin {
class DataItem;
class IDataItemSourceChangeable;
class ITranscoder;
class PlayerControlPanel;
class DirectoryMediator;
}  // namespace Tavrin

namespace Tavrin::Converter::Details {

class Timeline;
class PlayerCutControls;
class CutItemCollectionPanel;

class CutPanel : public QFrame {
    Q_OBJECT
public:
    struct Services {
        // The runner that saves single fragments; none: saving reports a failure.
        std::function<std::shared_ptr<ITranscoder>()> makeRunner;
        // Shows saved files; default: the desktop's file manager.
        std::function<void(const QString& folder, const QStringList& files)> reveal;
        std::function<void()> saveFailed;
    };

    CutPanel(PlayerControlPanel* playerPanel, IDataItemSourceChangeable& items, Services services, QWidget* parent = nullptr);
    ~CutPanel() override;

    // The item the player shows; 0: none.
    void SetItem(std::uint32_t uid);
    void SetOpen(bool open);
    bool IsOpen() const;
    void SetPlaying(bool playing);
    void AddDestinationDirectoryMediator(DirectoryMediator* mediator);

    Timeline* GetTimeline() const;
    PlayerCutControls* GetCutControls() const;
    CutItemCollectionPanel* GetSegmentPanel() const;
    QPushButton* GetApplyButton() const;
    QPushButton* GetResetButton() const;
    QPushButton* GetToggleButton() const;

signals:
    // The item's cut was applied or removed.
    void CutApplied(std::uint32_t uid);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Details
