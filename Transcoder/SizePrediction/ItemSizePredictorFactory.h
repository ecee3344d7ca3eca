#pragma once
#include "Transcoder/SizePrediction/IItemSizePredictor.h"

#include <memory>

namespace Tavrin::Converter {

class ItemSizePredictorFactory {
public:
    // A predictor that encodes three 2-second stretches spread over the item with its
    // settings, on a worker thread, and scales their size to the output's length; items
    // of up to nine seconds and pictures are encoded whole.
    static std::shared_ptr<IItemSizePredictor> CreateStreamSizePredictor();
};

}  // namespace Tavrin::Converter
