#pragma once
// The rules of a video item's quality editor, the twin of the audio one without bitrate
// list, prediction or automatic codec: a constant bitrate within the codec's bounds or a
// VBR quality, and a file size that the user may type, from which the bitrate follows.
#include "Transcoder/TrimmedPreset.h"
#include "src/Applications/Ostrane/Progress.h"
#include "src/Applications/Ostrane/QualityEditor/BitrateQualityController.h"

#include <QObject>
#include <QSharedPointer>

#include <cstdint>
#include <optional>
#include <utility>

namespace Tavrin::Converter {

class VideoQualityEditorWidget;

class VideoQualityController : public BitrateQualityController {
    Q_OBJECT
public:
    VideoQualityController(IDataItemSourceChangeable& source, QObject* parent);
    ~VideoQualityController() override;

    void SetEditorWidget(const QSharedPointer<VideoQualityEditorWidget>& widget);

    std::pair<std::uint64_t, std::uint64_t> GetFileSizeBounds() const { return {m_minFileSize, m_maxFileSize}; }
    std::uint64_t GetOtherStreamsSize() const { return m_otherStreamsSize; }
    std::int64_t GetDuration() const { return m_duration; }

public slots:
    void SetBitrateType(Tavrin::Converter::BitrateType type);
    void SetBitrate(unsigned long long bitrate);
    void SetFileSize(unsigned long long size);
    void SetVBRQuality(int quality);
    void SetPreviewClipStatus(bool running);
    void SetPreviewClipProgress(const Progress& progress);

private:
    void LoadItemSettings(std::optional<BitrateType> requested) override;
    void UpdateMinMaxBitrate() override;
    void InitializeEditor() override;
    void UpdateEditorQuality();
    void UpdateApplyAndReset() override;

    QSharedPointer<VideoQualityEditorWidget> m_widget;
};

}  // namespace Tavrin::Converter
