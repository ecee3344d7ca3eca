/*
 * Copies metadata from the opened sources to the output, for the file as a whole and for each
 * stream. Both public functions ask TagsOnStreams the same question, so an Ogg stream's comments
 * end up on the file and not on the stream as well. A failed dictionary copy surfaces as
 * std::bad_alloc.
 */
#include "Engine/Details/FileTags.h"

#include <cstring>
#include <new>

namespace Tavrin::Engine::Details {
namespace {

// Keys of the source file's own make-up, never true of another file.
constexpr const char* kAboutTheFile[] = {"encoder",      "creation_time",   "company_name", "product_name",
                                         "product_version", "major_brand",  "minor_version", "compatible_brands",
                                         "iTunSMPB"};
// Keys of the source's length.
constexpr const char* kLength[] = {"duration", "TLEN"};

bool TagsOnStreams(const AVFormatContext* source) { return std::strcmp(source->iformat->name, "ogg") == 0; }

void Remove(AVDictionary** tags, const char* key)
{
    // Keys are matched regardless of case: Matroska's "ENCODER" is "encoder".
    av_dict_set(tags, key, nullptr, 0);
}

void Copy(AVDictionary** to, const AVDictionary* from, int flags = 0)
{
    if (av_dict_copy(to, from, flags) < 0)
        throw std::bad_alloc();
}

}  // namespace

void CarryFileTags(const std::vector<OpenedSource>& sources, AVFormatContext* output)
{
    if (sources.empty())
        return;
    const OpenedSource& first = sources.front();
    // Gathered apart from the output, so the removals below cannot touch tags the output already
    // has.
    AVDictionary* tags = nullptr;
    try {
        Copy(&tags, first.ctx->metadata);
        if (TagsOnStreams(first.ctx.get())) {
            const int carrier = !first.audio.empty() ? first.audio.front() : first.video;
            // Without overwriting: where file and stream both have a title, the file's stays.
            if (carrier >= 0)
                Copy(&tags, first.ctx->streams[carrier]->metadata, AV_DICT_DONT_OVERWRITE);
        }
        for (const char* key : kAboutTheFile)
            Remove(&tags, key);
        // Joined or cut sources no longer have the first one's length; a single whole source keeps
        // these keys.
        if (sources.size() > 1 || !first.spans.empty())
            for (const char* key : kLength)
                Remove(&tags, key);
        Copy(&output->metadata, tags);
    } catch (...) {
        // A plain pointer, so it has to be freed on the way out too.
        av_dict_free(&tags);
        throw;
    }
    av_dict_free(&tags);
}

void CarryStreamTags(const AVFormatContext* source, const AVStream* in, AVStream* out, bool encoded)
{
    if (TagsOnStreams(source)) {
        if (const AVDictionaryEntry* language = av_dict_get(in->metadata, "language", nullptr, 0))
            if (av_dict_set(&out->metadata, "language", language->value, 0) < 0)
                throw std::bad_alloc();
        return;
    }
    Copy(&out->metadata, in->metadata);
    Remove(&out->metadata, "DURATION");
    // A copied stream keeps this tag, as its data still comes from that encoder.
    if (encoded)
        Remove(&out->metadata, "encoder");
}

}  // namespace Tavrin::Engine::Details
