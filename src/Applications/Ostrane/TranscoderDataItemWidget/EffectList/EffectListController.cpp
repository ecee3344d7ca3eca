/*
 * Turns the settings found on an item's streams into named groups of effect ids, shows the names
 * in a pop-up next to a button and translates a removal there back into ids. ShowEffectsList takes
 * a snapshot, the groups together with the item's uid, and RemoveEffectGroup works from that
 * snapshot alone. The group name is the key throughout: it fills the list, comes back with the
 * widget's signal and is looked up in the map.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectListController.h"

#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectListWidget.h"
#include "Gui/DropDownButton.h"
#include "Proc/Settings/SettingsAudioNoiseGate.h"
#include "Proc/Settings/SettingsEffectColorFilter.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectDenoiseChromaLuma.h"
#include "Proc/Settings/SettingsEffectFishEye.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectMagicEnhance.h"
#include "Proc/Settings/SettingsEffectRetroColors.h"
#include "Proc/Settings/SettingsEffectSharpen.h"
#include "Proc/Settings/SettingsEffectStabilizer.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsEffectVignetteFilter.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Proc/Settings/SettingsSubtitleMixer.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Constants.h"

#include <QStringList>

namespace Tavrin {

namespace {

// Tests for presence only; whether the settings are switched on is not looked at, unlike the cut
// in BuildGroups.
bool Has(const Proc::SettingsEditStream& stream, const char* classId, const std::string& tag = {})
{
    return stream.GetSettings(classId, tag) != nullptr;
}

}  // namespace

EffectListController::EffectListController() : m_widget(std::make_unique<EffectListWidget>())
{
    connect(m_widget.get(), &EffectListWidget::RemoveEffectsGroupRequested, this,
            &EffectListController::RemoveEffectGroup);
}

// Defined here, where EffectListWidget is a complete type; the header only forward-declares it,
// which is not enough for the unique_ptr to delete it.
EffectListController::~EffectListController() = default;

void EffectListController::SetCurrentItem(std::shared_ptr<DataItem> item) { m_item = std::move(item); }

EffectListWidget* EffectListController::GetWidget() const { return m_widget.get(); }

const EffectListController::Groups& EffectListController::GetGroups() const { return m_groups; }

// Ids are collected in sets over all streams, so an effect found on three video streams still
// gives one group with one id. A group comes into being with its first id, hence no group in the
// result is empty. The map is unordered, and so is the order of the entries shown.
EffectListController::Groups EffectListController::BuildGroups(const DataItem& item)
{
    Groups groups;
    groups.max_load_factor(1.0F);
    for (const auto& stream : item.GetVideoEditStreams()) {
        if (!stream)
            continue;
        const auto& s = *stream;
        if (Has(s, Proc::SettingsEffectStabilizer::CLASS_ID))
            groups[NAME_EFFECT_STABILIZE].insert(GUI_EFFECT_STABILIZER);
        if (Has(s, Proc::SettingsEffectDenoiseChromaLuma::CLASS_ID) || Has(s, Proc::SettingsEffectMagicEnhance::CLASS_ID))
            groups[NAME_EFFECT_ADJUST_VIDEO].insert(GUI_EFFECT_ADJUST_COLORS);
        if (Has(s, Proc::SettingsSubtitleMixer::CLASS_ID))
            groups[NAME_EFFECT_SUBTITLES].insert(GUI_EFFECT_SUBTITLES);
        // Captions and watermark use the same settings class and differ by tag. Both ids go into
        // one group, so an item with both shows a single entry and its removal strips both.
        if (Has(s, Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_CAPTIONS))
            groups[NAME_EFFECT_WATERMARK].insert(GUI_EFFECT_CAPTIONS);
        if (Has(s, Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_WATERMARK))
            groups[NAME_EFFECT_WATERMARK].insert(GUI_EFFECT_WATERMARK);
        if (Has(s, Proc::SettingsEffectCrop::CLASS_ID, GUI_EFFECT_CROP))
            groups[NAME_EFFECT_CROP].insert(GUI_EFFECT_CROP);
        if (Has(s, Proc::SettingsEffectTranspose::CLASS_ID, GUI_EFFECT_ROTATE) ||
            Has(s, Proc::SettingsEffectFlip::CLASS_ID, GUI_EFFECT_ROTATE))
            groups[NAME_EFFECT_TRANSFORM].insert(GUI_EFFECT_ROTATE);
        for (const char* id : {Proc::SettingsEffectColorFilter::CLASS_ID, Proc::SettingsEffectFishEye::CLASS_ID,
                               Proc::SettingsEffectFixVertVideo::CLASS_ID, Proc::SettingsEffectSharpen::CLASS_ID,
                               Proc::SettingsEffectVignetteFilter::CLASS_ID, Proc::SettingsEffectRetroColors::CLASS_ID}) {
            if (Has(s, id)) {
                groups[NAME_EFFECT_EFFECTS].insert(GUI_EFFECT_EFFECTS);
                break;
            }
        }
        if (Has(s, Proc::SettingsResizer::CLASS_ID))
            groups[NAME_EFFECT_UPSCALING].insert(NAME_EFFECT_UPSCALING);
    }
    for (const auto& stream : item.GetAudioEditStreams()) {
        if (stream && (Has(*stream, Proc::SettingsFilterAudioVolume::CLASS_ID) ||
                       Has(*stream, Proc::SettingsAudioNoiseGate::CLASS_ID)))
            groups[NAME_EFFECT_ADJUST_AUDIO].insert(GUI_EFFECT_ADJUST_AUDIO);
    }
    auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
        item.GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID));
    // The cast gives null for an absent cut, and a cut that is present but disabled is not listed.
    if (cut && cut->IsEnabled())
        groups[NAME_EFFECT_TRIM].insert(GUI_EFFECT_TRIM);
    return groups;
}

void EffectListController::ShowEffectsList(QWidget* anchor)
{
    if (!m_item)
        return;
    m_groups = BuildGroups(*m_item);
    // Saved together with the groups, so the uid and the ids sent on removal come from the same
    // item.
    m_shownUid = m_item->GetUid();
    if (m_groups.empty()) {
        // Never show (or later act on) the entries of an earlier item.
        m_widget->Clear();
        m_widget->hide();
        return;
    }
    QStringList names;
    for (const auto& [name, ids] : m_groups)
        names << QString::fromStdString(name);
    m_widget->ShowEffectsList(names);
    if (auto* button = qobject_cast<GUI::DropDownButton*>(anchor)) {
        // Puts the pop-up one pixel clear of the button's right edge. For a button 30 wide at
        // (100, 50) on the screen: (129, 50) + (2, -1) = (131, 49).
        button->SetPositioner([button](QWidget* popup) {
            popup->move(button->mapToGlobal(QPoint(button->width() - 1, 0)) + QPoint(2, -1));
        });
        button->ShowDropDown(m_widget.get(), false);
        // The pop-up is reused for every button, so this connection must end with the first close;
        // otherwise later closes would also reach buttons from earlier shows. The handle is shared
        // because the lambda needs it but is created before connect returns it.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(m_widget.get(), &EffectListWidget::Closed, button, [button, connection] {
            button->OnHideDropDown();
            QObject::disconnect(*connection);
        });
    }
}

void EffectListController::RemoveEffectGroup(QString name)
{
    // Zero until ShowEffectsList has run with an item.
    if (m_shownUid == 0)
        return;
    const auto it = m_groups.find(name.toStdString());
    if (it == m_groups.end())
        return;
    // Copied out of the map, so nothing below depends on the iterator once handlers run.
    const std::set<GUIEffectId> ids = it->second;
    emit RemoveEffects(m_shownUid, ids);
    emit NeedToTrackRemoveEffect(name.toUtf8().toStdString());
}

}  // namespace Tavrin
