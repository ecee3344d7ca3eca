/*
 * Opens the effects editor on the player's current item and copies chosen effect records from one
 * item to all the others. The main window's signals lead to the controller, and the controller's
 * ApplyEffectToAll signal leads back to the method of the same name here, which edits the streams
 * in the model and announces each changed item.
 */
#include "src/Applications/Ostrane/Mediators/EffectsMediator.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/TemporaryFiles/TemporaryFiles.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Effect/EffectsEditorWindow.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"

namespace Tavrin {
namespace {

// Pairs streams by position, and targets beyond the end of the source reuse its last stream. With
// 2 source streams and 4 targets, targets 0 to 3 read from sources 0, 1, 1 and 1.
void CopyRecords(const std::vector<Proc::SettingsEditStream::SP>& from, const std::vector<Proc::SettingsEditStream::SP>& to,
                 const std::vector<std::string>& classIds)
{
    // With no source stream nothing is copied or removed, so the targets keep their records. The
    // check also keeps size() - 1 below from wrapping round at zero.
    if (from.empty() || !from.front())
        return;
    for (size_t i = 0; i < to.size(); ++i) {
        const auto& source = from[std::min(i, from.size() - 1)];
        for (const auto& id : classIds) {
            // Each target gets its own clone, so streams do not share one record. A class the
            // source lacks is removed, which makes the target match it.
            if (const auto record = source->GetSettings(id, {}))
                to[i]->AddSettings(record->Clone(), {});
            else
                to[i]->RemoveSettings(id, {});
        }
    }
}

}  // namespace

EffectsMediator::EffectsMediator(TranscoderModel& model) : m_model(model), m_controller(std::make_unique<EffectController>(model))
{
    connect(m_controller.get(), &EffectController::ApplyEffectToAll, this, &EffectsMediator::ApplyEffectToAll);
    // Caption pictures live in the user's private temporary folder, never beside it.
    if (const auto customization = App::Application::GetCustomizationManager())
        m_controller->GetWindow()->GetPanel()->GetCaptionsWidget()->SetPictureFolder(
            App::GetProductTemporaryFilesDir(customization->GetProductId()));
}

// Defined here because the header only declares EffectController, and unique_ptr needs the
// complete type to delete it.
EffectsMediator::~EffectsMediator() = default;

void EffectsMediator::Connect(MainForm& window, PlayerMediator& player)
{
    // The uid is asked for when the signal arrives, so the editor opens on the item that is
    // current then. The player is captured by reference and must outlive these connections.
    connect(&window, &MainForm::ShowEditor, this, [this, &player] { m_controller->OpenEditor(player.GetCurrentUid()); });
    connect(&window, &MainForm::OpenAudioEditor, this, [this, &player] {
        // The mode is set before the editor opens on the audio page.
        m_controller->SetNormalizeVolumeMode();
        m_controller->OpenEditor(player.GetCurrentUid(), GUI_EFFECT_ADJUST_AUDIO);
    });
}

void EffectsMediator::ApplyEffectToAll(std::uint32_t itemUid, const std::vector<std::string>& classIds)
{
    const auto source = m_model.GetItemByUid(itemUid);
    if (!source)
        return;
    for (const std::uint32_t uid : m_model.GetItemUids()) {
        // The source item already has the records.
        if (uid == itemUid)
            continue;
        const auto item = m_model.GetItemByUid(uid);
        if (!item)
            continue;
        CopyRecords(source->GetVideoEditStreams(), item->GetVideoEditStreams(), classIds);
        CopyRecords(source->GetAudioEditStreams(), item->GetAudioEditStreams(), classIds);
        // One notification per item, after both its video and audio streams are done.
        m_model.NotifyItemChanged(uid);
    }
}

}  // namespace Tavrin
