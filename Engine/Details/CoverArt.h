#pragma once
// A source's cover art (its attached picture: an ID3 or FLAC picture, an MP4 "covr" atom, a
// Matroska picture attachment) in the output where its container takes one: as an attached
// picture in MP3, FLAC and the MP4 family, as an attachment in Matroska. The picture is
// copied as it is; it never becomes a video track, nor counts as the source's video.
#include "Engine/Details/Muxer.h"
#include "Engine/Details/SourceSet.h"

namespace Tavrin::Engine::Details {

// Adds the first source's cover art to the output and hands its picture to the muxer (which
// writes it after the header); nothing where there is none or the container takes none. Call
// after every other stream is added, before the header.
void CarryCoverArt(const OpenedSource& first, Muxer& muxer);

}  // namespace Tavrin::Engine::Details
