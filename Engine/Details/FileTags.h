#pragma once
// The tags of a converted file: the source's own, written in the output container's form
// (libavformat's muxers turn the generic keys into ID3v2 frames, MP4 atoms, Matroska tags or
// Vorbis comments). What describes the source file itself rather than its content (its
// encoder, its MP4 brands, its creation time, a length the output no longer has) stays behind.
#include "Engine/Details/SourceSet.h"

#include <vector>

namespace Tavrin::Engine::Details {

// The first source's tags onto the output (a join takes the first item's). An Ogg file keeps
// its tags on its streams as their Vorbis comments: the first taken stream's are the file's.
void CarryFileTags(const std::vector<OpenedSource>& sources, AVFormatContext* output);

// A source stream's tags onto its output stream. Its stored length goes (the output's differs),
// and so does an encoded stream's encoder; an Ogg stream's Vorbis comments went to the file's
// tags (CarryFileTags) and it keeps only its language.
void CarryStreamTags(const AVFormatContext* source, const AVStream* in, AVStream* out, bool encoded);

}  // namespace Tavrin::Engine::Details
