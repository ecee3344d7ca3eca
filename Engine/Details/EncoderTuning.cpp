#include "Engine/Details/EncoderTuning.h"

#include <cstring>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

namespace Tavrin::Engine::Details {

void TuneForStillPicture(AVCodecContext* enc, const AVCodec* codec)
{
    if (std::strcmp(codec->name, "libx265") != 0)
        return;
    AVDictionary* params = nullptr;
    if (av_opt_get_dict_val(enc->priv_data, "x265-params", 0, &params) < 0)
        return;
    if (!av_dict_get(params, "bframes", nullptr, 0)) {
        av_dict_set(&params, "bframes", "0", 0);
        av_opt_set_dict_val(enc->priv_data, "x265-params", params, 0);
    }
    av_dict_free(&params);
}

}  // namespace Tavrin::Engine::Details
