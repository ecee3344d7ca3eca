#pragma once
// The process-wide meeting point of subtitle-track requests and the one that serves them:
// the orchestrator registers itself while it lives, and is told back where a finished
// extraction put its file. GUI thread.
#include "Core/ioPath.h"
#include "Transcoder/Runner/IExtractSubtitles.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tavrin::Converter::Transcoder::Adapters {

class TranscoderMediatorProxy : public QObject {
    Q_OBJECT
public:
    static TranscoderMediatorProxy* GetInstance();

    // Not owned; null detaches. The registered object must detach before it goes.
    void SetExtractSubtitles(IExtractSubtitles* extractor);
    IExtractSubtitles* GetExtractSubtitles() const { return m_extractor; }

    // Passes the request on; without a registered extractor nothing happens.
    void ExtractSubtitlesTrack(std::uint32_t itemUid, std::size_t trackIndex, const std::string& codecID,
                               const std::string& trackTitle);
    // An extraction finished; emits SubtitlesExtracted.
    void ExtractCompleted(const ioPath& path);

signals:
    void SubtitlesExtracted(const QString& path);

private:
    TranscoderMediatorProxy() = default;

    IExtractSubtitles* m_extractor = nullptr;
};

}  // namespace Tavrin::Converter::Transcoder::Adapters
