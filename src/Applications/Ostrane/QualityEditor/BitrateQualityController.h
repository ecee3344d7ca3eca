#pragma once
// What the audio and video quality editors' rules share: an edited copy of the item's
// output settings, a constant bitrate within the codec's bounds or a VBR quality, the
// sizes that follow from them, Accept writing the edited settings back once, Reset, and
// the preview clip's length. The editor widget stays with each kind of controller; the
// steps that fill and wire it are templates over the widget's type.
#include "Transcoder/TrimmedPreset.h"
#include "src/Applications/Ostrane/QualityEditor/IQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/QualityRules.h"

#include <QObject>
#include <QSharedPointer>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace Tavrin {
class DataItem;
class IDataItemSourceChangeable;
}  // namespace Tavrin

namespace Tavrin::Converter {

class BitrateQualityController : public QObject, public IQualityController {
    Q_OBJECT
public:
    BitrateQualityController(IDataItemSourceChangeable& source, QObject* parent);
    ~BitrateQualityController() override;

    void SetItem(std::uint32_t uid);

    Quality GetQualityLevel() const override;
    void Accept() override;

    static BitrateType GetPresetBitrateType(const TrimmedPreset& preset);

    // For the tests and the mediators: what the editor currently holds.
    const TrimmedPreset& GetPreset() const { return m_preset; }
    std::uint64_t GetCurrentBitrate() const { return m_currentBitrate; }
    std::uint64_t GetDefaultBitrate() const { return m_defaultBitrate; }
    std::pair<std::uint64_t, std::uint64_t> GetBitrateBounds() const { return {m_minBitrate, m_maxBitrate}; }
    std::uint64_t GetOutputSize() const { return m_outputSize; }
    BitrateType GetBitrateType() const { return m_bitrateType; }
    int GetVBRQuality() const { return m_vbrQuality; }
    bool IsEditable() const { return m_editable; }
    bool IsVBRAllowed() const { return m_vbrAllowed; }

public slots:
    void SetApplyBitrateToAll(bool applyToAll);
    void Reset();
    void SetPreviewClipDuration(long long duration);
    void OnPreviewClipRequested();

signals:
    void PreviewClipRequested(std::uint32_t itemUid, Tavrin::Converter::avTime clipDuration);
    void PreviewClipAborted();
    void BitrateTypeChanged(Tavrin::Converter::BitrateType type);
    void ApplyBitrateToAll(std::uint32_t itemUid);

protected:
    // Reads the item's streams and settings into the editor's state and fills the editor.
    virtual void LoadItemSettings(std::optional<BitrateType> requested) = 0;
    virtual void InitializeEditor() = 0;
    // Shows in the editor, when there is one, whether Apply and Reset have anything to do.
    virtual void UpdateApplyAndReset() = 0;

    // The engine's bitrate estimate of a preset for the item: (first, second) in bit/s.
    std::pair<std::uint64_t, std::uint64_t> Estimate(const TrimmedPreset& preset, bool mainOnly) const;
    std::uint64_t SizeOf(std::uint64_t bitrate) const;
    // The preset's automatic bitrate and the item's own.
    void LoadDefaultAndCurrentBitrate();
    // The bounds (through UpdateMinMaxBitrate), the sizes that follow from them and the bitrate type.
    void LoadBoundsAndSizes(bool vbrAllowed, std::optional<BitrateType> requested, BitrateType presetType);
    virtual void UpdateMinMaxBitrate() = 0;
    // Caps the maximum at `limit`, or 1.2 times a default above it, and moves a default that
    // sits on a bound to the middle.
    void CapMaxBitrate(std::uint64_t limit);
    static void LogLoadFailure(const std::exception& e);

    std::uint64_t ClampBitrate(std::uint64_t bitrate) const
    {
        return std::max<std::uint64_t>(m_minBitrate, std::min<std::uint64_t>(m_maxBitrate, bitrate));
    }
    // Makes `bitrate` the edited constant bitrate, with the size it gives.
    void UseConstantBitrate(std::uint64_t bitrate);
    // Whether a switch to `type` is a change the editor allows.
    bool AllowsSwitchTo(BitrateType type) const;
    bool HasChanges() const;

    // Fills the editor, whose signals the caller blocks; true when it is open for edits.
    template <class Widget, class BeforeBounds>
    bool FillEditor(Widget& widget, BeforeBounds beforeBounds);
    template <class Widget>
    void ShowApplyAndReset(Widget& widget) const;
    // Replaces the editor widget, fills it and connects what the user does to `self`.
    template <class Self, class Widget>
    bool AttachEditor(Self* self, QSharedPointer<Widget>& held, const QSharedPointer<Widget>& widget);

    IDataItemSourceChangeable& m_source;
    std::shared_ptr<DataItem> m_item;
    TrimmedPreset m_preset;
    bool m_hasStreams = true;
    BitrateType m_bitrateType = CBR;
    std::uint64_t m_defaultBitrate = 0;
    std::uint64_t m_currentBitrate = 0;
    std::uint64_t m_minBitrate = 0;
    std::uint64_t m_maxBitrate = 0;
    std::uint64_t m_outputSize = 0;
    std::uint64_t m_minFileSize = 0;
    std::uint64_t m_maxFileSize = 0;
    std::uint64_t m_otherStreamsSize = 0;
    int m_vbrQuality = 80;
    bool m_vbrAllowed = true;
    bool m_applyToAll = false;
    std::int64_t m_duration = 0;
    std::int64_t m_previewClipDuration = 30000000;
    bool m_editable = false;
    // What the last Accept wrote and whether it asked for all files: closing the pop-up after
    // Apply accepts again, and that must not write or ask twice.
    std::optional<TrimmedPreset> m_accepted;
    bool m_acceptedToAll = false;
};

template <class Widget, class BeforeBounds>
bool BitrateQualityController::FillEditor(Widget& widget, BeforeBounds beforeBounds)
{
    widget.ResetToDefaults();
    if (!m_hasStreams || !m_editable) {
        widget.SetEnabled(false, m_hasStreams ? Widget::SizeNotChangeable : Widget::NoMediaStreams);
        return false;
    }
    widget.SetEnabled(true, Widget::NoMediaStreams);
    beforeBounds();
    widget.SetBitrateBounds(m_currentBitrate, m_minBitrate, m_maxBitrate, m_defaultBitrate);
    widget.SetFileSizeBounds(m_minFileSize, m_maxFileSize);
    widget.SetBitrateType(m_bitrateType);
    widget.SetApplyToAll(m_applyToAll);
    widget.SetBitrateTypeSelectionEnabled(m_vbrAllowed);
    widget.SetPreviewClipDurationBounds(QualityRules::DEFAULT_PREVIEW_CLIP_DURATION,
                                        std::max(m_duration, QualityRules::DEFAULT_PREVIEW_CLIP_DURATION));
    widget.SetPreviewClipDuration(m_previewClipDuration);
    return true;
}

template <class Widget>
void BitrateQualityController::ShowApplyAndReset(Widget& widget) const
{
    const bool changed = HasChanges();
    widget.SetApplyEnabled(changed);
    widget.SetResetEnabled(changed);
}

template <class Self, class Widget>
bool BitrateQualityController::AttachEditor(Self* self, QSharedPointer<Widget>& held, const QSharedPointer<Widget>& widget)
{
    if (held) {
        disconnect(held.data(), nullptr, this, nullptr);
        disconnect(this, nullptr, held.data(), nullptr);
    }
    held = widget;
    if (!held)
        return false;
    InitializeEditor();
    Widget* w = held.data();
    connect(w, &Widget::BitrateTypeChanged, self, &Self::SetBitrateType);
    connect(w, &Widget::BitrateEdited, self, &Self::SetBitrate);
    connect(w, &Widget::VBRQualityEdited, self, &Self::SetVBRQuality);
    connect(w, &Widget::ApplyToAllChanged, this, &BitrateQualityController::SetApplyBitrateToAll);
    connect(w, &Widget::Accepted, this, [this] { Accept(); });
    connect(w, &Widget::Reset, this, &BitrateQualityController::Reset);
    connect(w, &Widget::PreviewClipDurationChanged, this, &BitrateQualityController::SetPreviewClipDuration);
    connect(w, &Widget::PreviewClipRequested, this, &BitrateQualityController::OnPreviewClipRequested);
    connect(w, &Widget::PreviewClipAborted, this, &BitrateQualityController::PreviewClipAborted);
    return true;
}

}  // namespace Tavrin::Converter
