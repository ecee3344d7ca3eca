#pragma once
// The one way a source is opened for reading. Paths are local file names only: they are
// read through FFmpeg's file protocol (the concat protocol joins the parts of a title),
// and the demuxer may open nothing but local files itself, so no name can select a
// network, device or pipe protocol.
#include "Core/ioPath.h"
#include "Engine/Details/AvHelpers.h"
#include "Proc/TranscodingErrors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Engine::Details {

struct InputRequest {
    std::vector<ioPath> files;  // one file, or the parts of one stream read one after another
    AVIOContext* io = nullptr;  // instead of files: a reader the caller owns and keeps open
    std::string name;           // with io: a file name that helps to tell the format
    AVIOInterruptCB interrupt{nullptr, nullptr};  // must outlive the opened input
    bool readStreamInfo = true;
    // A still picture (an image demuxer's one video stream) is decoded here once: its
    // stream information is taken from that decode and the picture is kept in the result.
    bool keepStillPicture = false;
};

struct OpenedInput {
    InputContextPtr ctx;  // set when opened
    Proc::TranscodingErrors code = Proc::NO_TRANSCODING_ERROR;
    std::string description;     // of the failure, with the path
    bool damaged = false;        // the format was recognised but its content is broken
    bool interrupted = false;    // the interrupt callback stopped it
    int streamInfoError = 0;     // < 0: the stream information stays incomplete
    int64_t bytes = 0;           // size of the files, 0 when unknown
    FramePtr stillPicture;       // with keepStillPicture, for a still picture that decoded

    bool Ok() const { return ctx != nullptr; }
};

// Never throws but std::bad_alloc. A missing file or anything but a regular file (a
// folder, a pipe, a device) fails with CANT_OPEN_FILE before it is opened; empty or
// unrecognised content with UNKNOWN_FORMAT; a recognised but broken header with
// STREAM_INFO_NOT_FOUND and damaged set; a failing read with SOURCE_FILE_IO_ERROR.
OpenedInput OpenLocalInput(const InputRequest& request);

// The demuxers of single pictures (image2 and the *_pipe picture readers).
bool IsImageDemuxer(const AVInputFormat* format);

// OpenLocalInput for one file that must yield its stream information; throws
// EngineException with the code (OPERATION_ABORTED when interrupted).
InputContextPtr OpenInput(const ioPath& path, const AVIOInterruptCB* interrupt = nullptr);

}  // namespace Tavrin::Engine::Details
