#pragma once
// Predicts the size of an item's output file before converting it, in the background.
//
// One observer at a time. Start works on the item last set (a working copy with the
// preset to judge); each Start ends in exactly one OnSizePredicted, later, on the thread
// that made the predictor (which must run a Qt event loop). A Start replaces a running
// one, whose answer is then never given.
#include <cstdint>
#include <memory>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Converter {

class IItemSizePredictorObserver {
public:
    virtual ~IItemSizePredictorObserver() = default;
    virtual void OnSizePredicted(bool success, unsigned long size) = 0;
};

class IItemSizePredictor {
public:
    enum Status : std::uint32_t { None = 0, Predicting = 1, Ready = 2 };

    virtual ~IItemSizePredictor() = default;
    virtual void RegisterObserver(IItemSizePredictorObserver* observer) = 0;
    virtual void UnregisterObserver(IItemSizePredictorObserver* observer) = 0;
    // An empty item clears the predictor (status None).
    virtual void SetItem(const std::shared_ptr<DataItem>& item) = 0;
    virtual void Start() = 0;
    virtual Status GetStatus() const = 0;
    // Bytes; meaningful while the status is Ready.
    virtual unsigned long GetSize() const = 0;
};

}  // namespace Tavrin::Converter
