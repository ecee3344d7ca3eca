/*
 * Opens an image, decodes one frame through the caller's factory and turns a failed or empty
 * decode into one exception.
 */
#include "ClientAPI/WatermarkImage.h"

#include "ClientAPI/OpenSource.h"
#include "Proc/ProcException.h"

#include <glog/logging.h>

namespace Tavrin::ClientAPI {

Proc::IDataVideo::SP DecodeWatermarkImage(const ioPath& path, Proc::ICodecFactory& factory)
{
    const ISourceReader::SP reader = OpenSource(path);
    Proc::IDataVideo::SP frame;
    try {
        const Proc::IVideoStream::SP stream = factory.CreateVideoStream(reader->GetStream(0), Core::Property());
        stream->Prepare(0, Proc::IVideoStream::SP());
        stream->Prepare();
        frame = stream->GetFrame();
    } catch (const Proc::ProcException& e) {
        // Only logged, so that the check below raises the same error for a failed decode and a
        // missing frame.
        LOG(WARNING) << "No picture in " << path << ": " << e.what();
    }
    if (!frame)
        TAVRIN_THROW(Proc::ProcException, "Can't get watermark");
    return frame;
}

}  // namespace Tavrin::ClientAPI
