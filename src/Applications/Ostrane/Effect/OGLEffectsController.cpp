/*
 * Turns the effect switches of a settings page into settings records on the video edit streams of
 * the current item. A switch arrives as a page signal in SetEffectState, which adds or removes the
 * record through UpdateEffect, notes the effect in m_appliedEffects and reports the new state back
 * to the page. CommitEffects copies that set to m_committedEffects once the page says its changes
 * are applied. MarkAppliedEffects goes the other way and sets the page's check marks from the
 * records found on the streams.
 */
#include "src/Applications/Ostrane/Effect/OGLEffectsController.h"

#include "App/Application.h"
#include "App/Links/ILinksManager.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IPreset.h"
#include "Core/Property.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"
#include "Proc/Settings/SettingsEffectColorFilter.h"
#include "Proc/Settings/SettingsEffectFishEye.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Proc/Settings/SettingsEffectRetroColors.h"
#include "Proc/Settings/SettingsEffectSharpen.h"
#include "Proc/Settings/SettingsEffectVignetteFilter.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/EffectsSettingsWidget.h"

#include <glog/logging.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace Tavrin::Converter {
namespace {

// Up to a whole number, then up to even.
uint32_t EvenUp(uint64_t num, uint64_t den)
{
    // Adding den - 1 makes the integer division round up, so den must not be zero. For 480 * 32 /
    // 27 the exact value is 568.9, which becomes 569 and then 570.
    const uint64_t v = (num + den - 1) / den;
    return static_cast<uint32_t>(v + (v % 2));
}

}  // namespace

// Works out a square-pixel frame size from the last video stream. The side that is too short is
// stretched and the other kept, so no picture lines are lost: 720x480 with pixel aspect 8:9
// becomes 720x540, and 720x576 with 64:45 becomes 1024x576. Throws when the item is null or has no
// video stream with a codec.
Conf::FrameInfo GetFixVertEffectOutputFrameInfo(const std::shared_ptr<DataItem>& item)
{
    const auto streams = item ? item->GetVideoStreamsInfo() : std::vector<ModelStreamInfo>{};
    if (streams.empty() || !streams.back().videoCodec)
        throw std::logic_error("No video streams info");
    const Conf::FrameInfo f = streams.back().videoCodec->GetFrameInfo();
    uint32_t w = f.width, h = f.height;
    const uint32_t n = f.aspectX, d = f.aspectY;
    // An aspect with a zero part counts as unknown and leaves the size as it is; this also keeps
    // zero from reaching EvenUp as a divisor.
    if (n > 0 && d > 0) {
        if (n > d)
            w = EvenUp(uint64_t{w} * n, d);
        else if (n < d)
            h = EvenUp(uint64_t{h} * d, n);
    }
    // A preset with its own frame size is the frame to fill: a square-pixel vertical clip
    // gets its sides filled out to it.
    if (const auto preset = item->GetPreset()) {
        // Leads to the resize settings of the preset's first stream. It is built from constants,
        // so one static copy serves every call.
        static const std::string pathToResizer = Conf::IPreset::KEY_STREAMS + Core::Property::SEPARATOR + "0"
            + Core::Property::SEPARATOR + Proc::IFilterResize::CLASS_ID + Core::Property::SEPARATOR + Proc::IResize::CLASS_ID;
        try {
            const Core::Property& resizer = preset->GetProperty().ChildByPath(pathToResizer);
            // Only the custom mode carries a size to be filled; in the other modes the size worked
            // out from the clip stands.
            if (resizer[Proc::IResize::FRAME_SIZE_MODE].GetString() == Proc::IResize::FRAME_SIZE_CUSTOM) {
                w = static_cast<uint32_t>(resizer[Conf::IFormatCodecVideo::TAG_WIDTH].GetInt64());
                h = static_cast<uint32_t>(resizer[Conf::IFormatCodecVideo::TAG_HEIGHT].GetInt64());
            }
        } catch (const Core::PropertyException& e) {
            // If looking up the path throws, the error stops here and the clip's own size is
            // returned, so a preset without a resizer does not block the effect.
            LOG(ERROR) << "Exception has been caught while getting frame sizes with custom resolution. Details: " << e.what() << "\n";
        }
    }
    return {w, h, 1, 1};
}

// The class ids listed here decide what ResetAllEffects may remove from a stream.
OGLEffectsController::OGLEffectsController(EffectsSettingsWidget* page)
    : m_settingsWidget(page),
      m_effectClassIds{Proc::SettingsEffectColorFilter::CLASS_ID,   Proc::SettingsEffectFishEye::CLASS_ID,
                       Proc::SettingsEffectFixVertVideo::CLASS_ID,  Proc::SettingsEffectSharpen::CLASS_ID,
                       Proc::SettingsEffectVignetteFilter::CLASS_ID, Proc::SettingsEffectRetroColors::CLASS_ID}
{
    // The page is the context object of each connection, so they end by themselves if the page
    // goes first. The lambdas capture this controller, so the handles are kept for the destructor
    // to cut if the controller goes first.
    m_connections.push_back(QObject::connect(page, &EffectsSettingsWidget::EffectStateChanged, page,
                                             [this](bool state, const std::string& id) { SetEffectState(state, id); }));
    m_connections.push_back(QObject::connect(page, &AbstractItemEditor::ChangeAppliedState, page, [this](bool applied) {
        if (applied)
            CommitEffects();
    }));
    m_connections.push_back(QObject::connect(page, &EffectsSettingsWidget::ResetAllEffects, page, [this] { ResetAllEffects(); }));
    m_connections.push_back(QObject::connect(page, &EffectsSettingsWidget::RequestEffectsUpdate, page, [this] { MarkAppliedEffects(); }));
    m_linksManager = App::Application::GetLinksManager();
    m_connections.push_back(QObject::connect(page, &EffectsSettingsWidget::MoreEffectsClicked, page, [this] {
        if (m_linksManager)
            m_linksManager->OpenUrl(URLKeys::GET_MORE_EFFECTS_URL_effects);
    }));
    // Without an address the offer of more effects would lead nowhere.
    page->SetMoreEffectsAvailable(m_linksManager && !m_linksManager->GetUrl(URLKeys::GET_MORE_EFFECTS_URL_effects).isEmpty());
}

OGLEffectsController::~OGLEffectsController()
{
    for (const auto& c : m_connections)
        QObject::disconnect(c);
}

// Writes or removes the record of one settings class on every video edit stream. A single record
// is configured and handed to all the streams, so they get the same values; when switching off,
// configure is not called. Without a current item nothing happens, though SetEffectState still
// updates its set and the page.
template <class T, class F>
void OGLEffectsController::UpdateEffect(bool on, F configure)
{
    if (!m_currentItem)
        return;
    const auto streams = m_currentItem->GetVideoEditStreams();
    if (on) {
        auto record = std::make_shared<T>();
        configure(*record);
        for (const auto& s : streams)
            s->AddSettings(record, {});
    } else {
        for (const auto& s : streams)
            s->RemoveSettings(T::CLASS_ID, {});
    }
}

// Each id maps to a settings class with fixed values. A new effect needs a branch here, its class
// in m_effectClassIds so that a reset removes it, and an entry in MarkAppliedEffects so that the
// page shows it.
void OGLEffectsController::SetEffectState(bool on, const std::string& id)
{
    // Ombrelune and wood are two types of the same settings class, so they exclude each other.
    // This takes back only the other one's check mark and its entry in the set; the record itself
    // is dealt with by the UpdateEffect call that follows.
    auto dropOther = [this](const std::string& other) {
        if (m_appliedEffects.count(other)) {
            m_settingsWidget->SetEffectChecked(other, false);
            m_appliedEffects.erase(other);
        }
    };
    if (id == GUI_EFFECT_FIX_VERT_VIDEO) {
        const Conf::FrameInfo frame = GetFixVertEffectOutputFrameInfo(m_currentItem);  // throws before anything changes
        UpdateEffect<Proc::SettingsEffectFixVertVideo>(on, [&](auto& r) { r.SetFrameInfo(frame); });
    } else if (id == GUI_EFFECT_FISH_EYE) {
        UpdateEffect<Proc::SettingsEffectFishEye>(on, [](auto& r) { r.SetDeviation(-0.04); });
    } else if (id == GUI_EFFECT_OMBRELUNE) {
        dropOther(GUI_EFFECT_WOOD);
        UpdateEffect<Proc::SettingsEffectColorFilter>(on, [](auto& r) { r.SetType(Proc::SettingsEffectColorFilter::FILTER_OMBRELUNE); });
    } else if (id == GUI_EFFECT_WOOD) {
        dropOther(GUI_EFFECT_OMBRELUNE);
        UpdateEffect<Proc::SettingsEffectColorFilter>(on, [](auto& r) { r.SetType(Proc::SettingsEffectColorFilter::FILTER_WOOD); });
    } else if (id == GUI_EFFECT_VIGNETTE) {
        UpdateEffect<Proc::SettingsEffectVignetteFilter>(on, [](auto& r) {
            r.SetType(0);
            r.SetBlend(1);
            r.SetDither(0);
            r.SetColor(Proc::Color(0, 0, 0, 200));
            r.SetParams(0.5, 0.5, 0.35, 0.5);
        });
    } else if (id == GUI_EFFECT_WHITE_BLACK) {
        UpdateEffect<Proc::SettingsEffectRetroColors>(on, [](auto& r) { r.SetMode(Proc::SettingsEffectRetroColors::MODE_BLACK_AND_WHITE); });
    } else if (id == GUI_EFFECT_SHARPEN_HIGH) {
        UpdateEffect<Proc::SettingsEffectSharpen>(on, [](auto& r) { r.SetLevel(0.8); });
    }
    // Reached only if nothing above threw, so an effect that could not be set is not noted as
    // applied.
    if (on)
        m_appliedEffects.insert(id);
    else
        m_appliedEffects.erase(id);
    m_settingsWidget->SetEffectChecked(id, on);
    // Asked last, after the set has been brought up to date.
    m_settingsWidget->SetUncommittedEffects(HasUncommitedEffects());
}

// Removes only settings whose class is in m_effectClassIds; records of other classes on the same
// streams stay. Both sets are emptied, so afterwards nothing counts as applied or as waiting to be
// committed.
void OGLEffectsController::ResetAllEffects()
{
    if (m_currentItem)
        for (const auto& s : m_currentItem->GetVideoEditStreams())
            for (const auto& id : s->GetSettingsClassIds())
                if (std::find(m_effectClassIds.begin(), m_effectClassIds.end(), id) != m_effectClassIds.end())
                    s->RemoveSettings(id, {});
    m_appliedEffects.clear();
    m_committedEffects.clear();
}

void OGLEffectsController::MarkAppliedEffects()
{
    // Holds the classes that stand for exactly one effect. The colour filter is left out because
    // its class alone does not tell which of two effects is meant.
    static const std::map<std::string, std::string> pairEffectIdAndEffectName{
        {Proc::SettingsEffectFishEye::CLASS_ID, GUI_EFFECT_FISH_EYE},
        {Proc::SettingsEffectFixVertVideo::CLASS_ID, GUI_EFFECT_FIX_VERT_VIDEO},
        {Proc::SettingsEffectSharpen::CLASS_ID, GUI_EFFECT_SHARPEN_HIGH},
        {Proc::SettingsEffectRetroColors::CLASS_ID, GUI_EFFECT_WHITE_BLACK},
        {Proc::SettingsEffectVignetteFilter::CLASS_ID, GUI_EFFECT_VIGNETTE}};
    if (m_currentItem) {
        for (const auto& s : m_currentItem->GetVideoEditStreams()) {
            // Each stream sets the marks anew, so with several streams the last one decides.
            // Without an item the marks are left as they were.
            for (const auto& [classId, effectId] : pairEffectIdAndEffectName)
                m_settingsWidget->SetEffectChecked(effectId, s->GetSettings(classId, {}) != nullptr);
            // The type tells the two looks apart: without a record both marks are cleared, and a
            // type other than ombrelune is shown as wood.
            const auto look = std::dynamic_pointer_cast<Proc::SettingsEffectColorFilter>(
                s->GetSettings(Proc::SettingsEffectColorFilter::CLASS_ID, {}));
            m_settingsWidget->SetEffectChecked(GUI_EFFECT_OMBRELUNE, look && look->GetType() == Proc::SettingsEffectColorFilter::FILTER_OMBRELUNE);
            m_settingsWidget->SetEffectChecked(GUI_EFFECT_WOOD, look && look->GetType() != Proc::SettingsEffectColorFilter::FILTER_OMBRELUNE);
        }
    }
    m_settingsWidget->SetUncommittedEffects(HasUncommitedEffects());
}

// Runs when the page reports its changes as applied. From then on the two sets are equal, and the
// next switch is measured against this state.
void OGLEffectsController::CommitEffects()
{
    m_committedEffects = m_appliedEffects;
    m_settingsWidget->SetUncommittedEffects(false);
}

}  // namespace Tavrin::Converter
