#pragma once
// Works out how conversions would be accelerated and tells its handlers: per item (with
// the item's own output settings) and per preset of the store (for every item of the
// list). Kind 1 (no re-encoding) where the lossless setting is on and the packets can be
// copied; kind 3 otherwise. Hardware kinds need an encoding device, which FFmpeg does
// not find on this system's builds.
//
// The work runs on the manager's executor: post DoUpdateCapabilities and
// DoRereadSettings there. Register the manager with the model as its observer; it
// registers itself with the preset store and leaves it when destroyed. A handler only
// hears of a kind that changed.
#include "ClientAPI/IPresetStorageEvent.h"
#include "Core/EventHandlerList.h"
#include "Core/PropagateConstPtr.h"
#include "Transcoder/ITranscoderModelEvent.h"
#include "Transcoder/Runner/ITranscoderFeaturesHandler.h"

#include <boost/asio/io_context.hpp>
#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace Tavrin {

class TranscoderModel;
namespace ClientAPI {
class PresetStorage;
}

class TranscoderFeaturesManager : public ITranscoderModelEvent,
                                  public ClientAPI::IPresetStorageEvent,
                                  public Core::EventPublisher<ITranscoderFeaturesHandler> {
public:
    // The model outlives the manager.
    static std::shared_ptr<TranscoderFeaturesManager> Create(TranscoderModel& model,
                                                             boost::intrusive_ptr<ClientAPI::PresetStorage> presets);
    ~TranscoderFeaturesManager() override;

    boost::asio::io_context& GetExecutor();

    // Works every kind out again and reports the changed ones.
    void DoUpdateCapabilities();
    // Takes the settings again (the lossless setting), then as DoUpdateCapabilities.
    void DoRereadSettings();

    void RegisterEventHandler(ITranscoderFeaturesHandler* handler) override;
    void UnregisterEventHandler(ITranscoderFeaturesHandler* handler) override;

    void OnModelStatusChanged(std::uint32_t status) override;
    void OnItemAdded(std::uint32_t uid) override;
    void OnItemListAdded(const std::vector<std::uint32_t>& uids) override;
    void OnItemChanged(std::uint32_t uid) override;
    void OnItemRemoved(std::uint32_t uid) override;
    void OnItemListRemoved(const std::vector<std::uint32_t>& uids) override;
    void OnAllTranscodingCompleted(bool success, const std::vector<ioPath>& outputs) override;
    void OnAllTranscodingAborted(const std::vector<ioPath>& outputs) override;

    void OnNewPreset(const boost::intrusive_ptr<const Conf::IPreset>& preset) override;
    void OnDeleteUserPreset(const boost::intrusive_ptr<const Conf::IPreset>& preset) override;

private:
    TranscoderFeaturesManager(TranscoderModel& model, boost::intrusive_ptr<ClientAPI::PresetStorage> presets);

    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin
