/*
 * Builds records of mask, channel count and name from FFmpeg's layouts, for one mask or for the
 * whole standard table. Both ways take the name from Describe, so a layout is named alike in each.
 */
#include "Conf/LayoutRecord.h"

#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace Tavrin::Conf {

namespace {
std::string Describe(const AVChannelLayout& layout)
{
    char buf[256];
    if (av_channel_layout_describe(&layout, buf, sizeof(buf)) < 0)
        return "unknown";
    return buf;
}
}  // namespace

LayoutRecord LayoutRecord::Find(std::uint64_t layout)
{
    LayoutRecord record;
    record.layout = layout;
    if (layout == 0) {
        record.name = "unknown";
        return record;
    }
    AVChannelLayout l{};
    // On failure the record keeps the mask it was asked for, with channels 0.
    if (av_channel_layout_from_mask(&l, layout) < 0) {
        record.name = "unknown";
        return record;
    }
    record.channels = l.nb_channels;
    record.name = Describe(l);
    av_channel_layout_uninit(&l);
    return record;
}

std::vector<LayoutRecord> LayoutRecord::GetStandardLayouts()
{
    std::vector<LayoutRecord> out;
    void* it = nullptr;
    while (const AVChannelLayout* l = av_channel_layout_standard(&it)) {
        // u.mask is meaningful only in native order, so other layouts are left out.
        if (l->order != AV_CHANNEL_ORDER_NATIVE)
            continue;
        out.push_back(LayoutRecord{l->u.mask, l->nb_channels, Describe(*l)});
    }
    return out;
}

}  // namespace Tavrin::Conf
