/*
 * Takes one text subtitle track out of a media file by decoding its packets and encoding them
 * again as SubRip or ASS. ExtractSubtitles is the outer shell that turns exceptions into a result;
 * Extract does the work, from checking the stream through the recoding loop to the commit of the
 * output file. SSA is made in two steps: the track is first written as ASS, then AssToSsa rewrites
 * the finished text in the same file. The commit comes last, so the muxer must be finished and the
 * SSA rewrite done before it.
 */
#include "Engine/SubtitleExtractor.h"
#include "Engine/Details/AvHelpers.h"

#include "Engine/Details/AvInput.h"
#include "Engine/Details/Muxer.h"
#include "Engine/Details/OutputFile.h"
#include "Engine/Details/SubtitleCoding.h"
#include "Engine/EngineException.h"

#include <glog/logging.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace Tavrin::Engine {
namespace {

using Details::kMicro;
const AVIOInterruptCB kNoInterrupt{nullptr, nullptr};

// Splits at commas into at most count fields, the last one taking the rest with its commas:
// "a,b,c,d" with a count of 3 gives "a", "b" and "c,d". Fewer commas give fewer fields, so callers
// check the size before indexing; there is always at least one.
std::vector<std::string> SplitFields(const std::string& text, size_t count)
{
    std::vector<std::string> fields;
    size_t pos = 0;
    while (fields.size() + 1 < count) {
        const size_t comma = text.find(',', pos);
        if (comma == std::string::npos)
            break;
        fields.push_back(text.substr(pos, comma - pos));
        pos = comma + 1;
    }
    fields.push_back(text.substr(pos));
    return fields;
}

// The older SubStation form of an ASS script: v4 styles (no underline, strike-out,
// scaling, spacing, angle; a tertiary colour and an alpha level) and "Marked" events.
std::string AssToSsa(const std::string& ass)
{
    std::istringstream in(ass);
    std::ostringstream out;
    std::string line, section;
    std::vector<std::string> styleFormat;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            section = line;
            out << (line == "[V4+ Styles]" ? "[V4 Styles]" : line) << "\r\n";
            continue;
        }
        if (line.rfind("ScriptType:", 0) == 0) {
            out << "ScriptType: v4.00\r\n";
        } else if (section == "[V4+ Styles]" && line.rfind("Format:", 0) == 0) {
            // The column names are kept in file order, so that style values can be looked up by
            // name whatever order the script lists them in.
            for (auto& f : SplitFields(line.substr(7), 64)) {
                f.erase(0, f.find_first_not_of(' '));
                styleFormat.push_back(f);
            }
            out << "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, BackColour, Bold, Italic, "
                   "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, AlphaLevel, Encoding\r\n";
        } else if (section == "[V4+ Styles]" && line.rfind("Style:", 0) == 0) {
            // Values pair with the column names by position. A column the script does not name, or
            // a line that ends early, gets the fallback passed to get.
            const auto values = SplitFields(line.substr(6), styleFormat.size());
            auto get = [&](const char* name, const char* fallback) {
                for (size_t i = 0; i < styleFormat.size() && i < values.size(); ++i)
                    if (styleFormat[i] == name) {
                        std::string v = values[i];
                        v.erase(0, v.find_first_not_of(' '));
                        return v;
                    }
                return std::string(fallback);
            };
            // ASS numbers alignment like a keypad; SSA uses 1-3 bottom, +4 top, +8 middle.
            int align = std::atoi(get("Alignment", "2").c_str());
            // The column is the same in each keypad row: 2, 5 and 8 all give 2. So 8 (top centre)
            // becomes 2 + 4 = 6, and 5 (middle centre) becomes 2 + 8 = 10.
            const int column = (align - 1) % 3 + 1;
            const int ssaAlign = align >= 7 ? column + 4 : align >= 4 ? column + 8 : column;
            out << "Style: " << get("Name", "Default") << "," << get("Fontname", "Arial") << "," << get("Fontsize", "16") << ","
                << get("PrimaryColour", "&Hffffff") << "," << get("SecondaryColour", "&Hffffff") << "," << get("OutlineColour", "&H0")
                << "," << get("BackColour", "&H0") << "," << get("Bold", "0") << "," << get("Italic", "0") << ","
                << get("BorderStyle", "1") << "," << get("Outline", "1") << "," << get("Shadow", "0") << "," << ssaAlign << ","
                << get("MarginL", "10") << "," << get("MarginR", "10") << "," << get("MarginV", "10") << ",0,"
                << get("Encoding", "0") << "\r\n";
        } else if (section == "[Events]" && line.rfind("Format:", 0) == 0) {
            out << "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";
        } else if (section == "[Events]" && line.rfind("Dialogue:", 0) == 0) {
            // Ten fields keep the commas of the spoken text together in the last one. Field 0, the
            // ASS layer, has no place in SSA, so the loop starts at 1 and Marked=0 stands there
            // instead.
            const auto fields = SplitFields(line.substr(9), 10);
            out << "Dialogue: Marked=0";
            for (size_t i = 1; i < fields.size(); ++i)
                out << "," << fields[i];
            out << "\r\n";
        } else {
            out << line << "\r\n";
        }
    }
    return out.str();
}

void Extract(const ioPath& source, int streamIndex, const ioPath& output, SubtitleFormat format, bool overwrite)
{
    auto in = Details::OpenInput(source);
    if (streamIndex < 0 || streamIndex >= static_cast<int>(in->nb_streams)
        || in->streams[streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
        ENGINE_FAIL(Proc::NO_ELIGIBLE_STREAMS, "stream " + std::to_string(streamIndex) + " is not a subtitle track");
    const AVStream* st = in->streams[streamIndex];
    const AVCodecDescriptor* desc = avcodec_descriptor_get(st->codecpar->codec_id);
    if (!desc || !(desc->props & AV_CODEC_PROP_TEXT_SUB))
        ENGINE_FAIL(Proc::UNSUPPORTED_CODEC_BY_FORMAT, "picture subtitles cannot be written as text");
    // Lets the demuxer skip the other tracks. The read loop still compares the stream index, since
    // a demuxer may return such packets anyway.
    for (unsigned i = 0; i < in->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex)
            in->streams[i]->discard = AVDISCARD_ALL;

    Details::CodecContextPtr dec = Details::OpenDecoder(st, 1);
    Details::CodecContextPtr enc = Details::MakeSubtitleEncoder(format == SubtitleFormat::Srt ? AV_CODEC_ID_SUBRIP : AV_CODEC_ID_ASS, dec.get());
    int err = avcodec_open2(enc.get(), enc->codec, nullptr);
    if (err < 0)
        ENGINE_FAIL(Proc::ENCODER_NOT_EXISTS, "cannot open the subtitle encoder: " + Details::AvErrorText(err));

    // Comes after the track, decoder and encoder checks, so a refused track never gets as far as
    // the output file.
    Details::OutputFile file(output, overwrite);
    {
        // The muxer has its own block so that it is destroyed before the SSA pass reopens the file
        // and before the commit.
        Details::Muxer muxer(format == SubtitleFormat::Srt ? "srt" : "ass", output.filename().utf8string(), file.WritePath(),
                             kNoInterrupt);
        AVStream* out = muxer.AddStream();
        err = avcodec_parameters_from_context(out->codecpar, enc.get());
        if (err < 0)
            throw std::bad_alloc();
        out->time_base = kMicro;
        muxer.WriteHeader();

        Details::PacketPtr pkt = Details::MakePacket();
        Details::PacketPtr o = Details::MakePacket();
        // Each time maps to itself, so the subtitles keep the source's timing.
        const Details::SubtitlePlacement asIs = [](int64_t us) { return std::optional<int64_t>(us); };
        while ((err = av_read_frame(in.get(), pkt.get())) >= 0) {
            if (pkt->stream_index == streamIndex && Details::RecodeSubtitle(dec.get(), enc.get(), pkt.get(), st, 0, asIs, o.get())) {
                o->stream_index = 0;
                muxer.Write(o.get(), kMicro);
                av_packet_unref(o.get());
            }
            av_packet_unref(pkt.get());
        }
        // The loop ends on any negative value. Only AVERROR_EOF means the whole track was read; a
        // read error throws here, before a partial file could be committed.
        if (err != AVERROR_EOF)
            ENGINE_FAIL(Proc::SOURCE_FILE_IO_ERROR, "cannot read the source: " + Details::AvErrorText(err));
        muxer.Finish();
    }
    if (format == SubtitleFormat::Ssa) {
        std::string ass;
        {
            // This block closes the reading stream before the same file is truncated for writing.
            std::ifstream f(file.WritePath(), std::ios::binary);
            ass.assign(std::istreambuf_iterator<char>(f), {});
        }
        std::ofstream f(file.WritePath(), std::ios::binary | std::ios::trunc);
        f << AssToSsa(ass);
        // Closed by hand so that a failed flush of the buffered text shows in the stream's state;
        // the destructor would swallow it and a cut-off file would be committed.
        f.close();
        if (!f)
            ENGINE_FAIL(Proc::NOT_ENOUGH_DISK_SPACE, "cannot write the subtitle file");
    }
    file.Commit();
}

}  // namespace

TranscodeResult ExtractSubtitles(const ioPath& source, int streamIndex, const ioPath& output, SubtitleFormat format, bool overwrite)
{
    TranscodeResult result;
    // An EngineException keeps its own code and description. Other standard exceptions, such as
    // bad_alloc, get the general code. The output path is set only after Extract has returned.
    try {
        Extract(source, streamIndex, output, format, overwrite);
        result.output = output;
    } catch (const EngineException& e) {
        result.code = CodeOf(e);
        result.description = e.GetDescription();
        LOG(WARNING) << "Extracting subtitles to " << output << " failed: " << result.description;
    } catch (const std::exception& e) {
        result.code = Proc::TRANSCODING_EXCEPTION;
        result.description = e.what();
    }
    return result;
}

}  // namespace Tavrin::Engine
