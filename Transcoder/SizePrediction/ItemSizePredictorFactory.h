#pragma once
#include "Transcoder/SizePrediction/IItemSizePredictor.h"

#include <memory>

namespace Tavrin::Converter {

class ItemSizePredictorFactory {
public:
    // A predictor that adds up what the item's output streams will carry: their expected
    // bitrates (Proc::ModelItem::EstimateBitrate with the item's preset) over the output
    // duration, or the one picture of a still-image output.
    static std::shared_ptr<IItemSizePredictor> CreateStreamSizePredictor();
};

}  // namespace Tavrin::Converter
