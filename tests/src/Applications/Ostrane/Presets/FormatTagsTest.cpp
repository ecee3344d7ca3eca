// Which format tags the video and the audio page show.
#include "src/Applications/Ostrane/Presets/PresetsController.h"

#include <gtest/gtest.h>

#include <string>

namespace Tavrin::Test {
namespace {

// The expected page of a tag. Neither means that both filters must refuse it; there is no value
// for both, since a tag belongs to one page at most.
enum class Page { Video, Audio, Neither };

struct TagCase {
    const char* name;
    std::string tag;
    Page page;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TagCase. Failures then print the tag instead of raw bytes.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.tag; }

class FormatTagTest : public testing::TestWithParam<TagCase> {};

// Asks both filters about each tag, so one that both pages claim fails as well.
TEST_P(FormatTagTest, ShownOnItsPageOnly)
{
    const TagCase& c = GetParam();
    EXPECT_EQ(isVideoFormat(c.tag), c.page == Page::Video);
    EXPECT_EQ(isAudioFormat(c.tag), c.page == Page::Audio);
}

// Prefixes, not complete tags: PrefixCases also tries each one with a tail.
const char* const kVideo[] = {
    "format_general_video", "format_dvd_video", "format_hd_video", "format_4k_video", "format_upscale",
    "format_html5_video", "format_online_video", "format_web_compatible_video", "format_3gpp__gsm",
    "format_3gpp2__cdma", "format_avi", "format_flv__flash_video", "format_m2ts__mpeg2_ts", "format_mkv",
    "format_mov__quicktime", "format_mp4", "format_hevc", "format_mpg", "format_ogv", "format_swf", "format_m4v",
    "format_mxf", "format_webm_vp8", "format_wmv"};
const char* const kAudio[] = {"format_general_audio", "format_aac", "format_audio_apple", "format_flac",
                              "format_mp3", "format_ogg", "format_wav", "format_aiff", "format_ac3", "format_au",
                              "format_f4a", "format_mka", "format_wma"};

// Makes two cases per prefix, the bare one and one with a tail, so 24 video and 13 audio prefixes
// give 74 cases. A filter that compared whole tags would fail on "format_mp4_hq".
std::vector<TagCase> PrefixCases()
{
    std::vector<TagCase> cases;
    for (const char* tag : kVideo) {
        cases.push_back({"video", tag, Page::Video});
        cases.push_back({"video_longer", std::string(tag) + "_hq", Page::Video});
    }
    for (const char* tag : kAudio) {
        cases.push_back({"audio", tag, Page::Audio});
        cases.push_back({"audio_longer", std::string(tag) + "_hq", Page::Audio});
    }
    return cases;
}

// GoogleTest accepts letters, digits and underscores in a case name, and names must be unique and
// not empty. " format_mp4" therefore becomes "_format_mp4", and the empty tag is called "empty".
std::string CaseName(const testing::TestParamInfo<TagCase>& info)
{
    std::string name = info.param.tag;
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name.empty() ? "empty" : name;
}

INSTANTIATE_TEST_SUITE_P(EveryPrefix, FormatTagTest, testing::ValuesIn(PrefixCases()), CaseName);

// Near misses and real longer tags. "format_mp" is one character short of a prefix, a leading
// space or a capital letter breaks the match, and "format_ogg__opus" is audio because it starts
// with "format_ogg".
INSTANTIATE_TEST_SUITE_P(
    Others, FormatTagTest,
    testing::Values(TagCase{"m4a", "format_m4a", Page::Neither}, TagCase{"upper", "Format_mp4", Page::Neither},
                    TagCase{"upper_tail", "FORMAT_MP3", Page::Neither}, TagCase{"images", "format_jpg", Page::Neither},
                    TagCase{"device", "device_phones", Page::Neither}, TagCase{"cut", "format_mp", Page::Neither},
                    TagCase{"leading", " format_mp4", Page::Neither}, TagCase{"empty", "", Page::Neither},
                    // Tags of the shipped catalogue.
                    TagCase{"opus", "format_ogg__opus", Page::Audio},
                    TagCase{"gif", "format_general_video__gif", Page::Video}),
    CaseName);

}  // namespace
}  // namespace Tavrin::Test
