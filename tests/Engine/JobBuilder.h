/*
 * Builds a single-input job from plain strings, leaving the fields it does not set at their
 * defaults for the test to change before running it.
 */
#pragma once
// Short ways to arrange conversion jobs in tests.
#include "Engine/TranscodeJob.h"

#include <QString>

namespace Tavrin::Test {

inline Engine::JobInput InputOf(const QString& path)
{
    Engine::JobInput in;
    in.path = ioPath::from(path);
    return in;
}

inline Engine::TranscodeJob JobOf(const QString& input, const QString& output, const std::string& container,
                                  const std::string& videoEncoder, const std::string& audioEncoder)
{
    Engine::TranscodeJob job;
    job.inputs.push_back(InputOf(input));
    job.output = ioPath::from(output);
    job.container = container;
    job.video.encoder = videoEncoder;
    // Only libx264 gets a preset; an empty encoder name, for a stream left out, gets none.
    job.video.preset = videoEncoder == "libx264" ? "ultrafast" : "";
    job.video.threads = 2;
    job.audio.encoder = audioEncoder;
    return job;
}

}  // namespace Tavrin::Test
