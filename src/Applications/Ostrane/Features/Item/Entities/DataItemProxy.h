/*
 * Lets editors hold one IItem while the DataItem under it is swapped. SetActiveItem chooses the
 * item, and the IItem calls then answer for it, so a caller must not assume that two calls on
 * either side of a swap describe the same media. The state sits behind a private Impl.
 */
#pragma once
// Serves whichever engine item was made active last; shares its ownership.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItem.h"

namespace Tavrin::Converter::Entities {

class DataItemProxy : public IItem {
public:
    DataItemProxy();
    ~DataItemProxy() override;

    void SetActiveItem(std::shared_ptr<DataItem> item);

    bool IsValid() const override;
    std::shared_ptr<DataItem> GetModelItemWithStreams() const override;
    std::shared_ptr<DataItem> GetActiveItem() const override;
    std::shared_ptr<IItem> Duplicate() override;
    ioPath GetSourcePath() const override;
    std::string GetInputNameWithoutExtension() override;
    std::int64_t GetSourceDuration() const override;
    std::int64_t GetSourceTime(std::int64_t time) const override;
    ioPath GetFullDestinationPath() const override;
    std::int64_t GetDestinationDuration(bool optimized) const override;
    std::string GetOutputExtension() override;
    FrameSize GetOutputSize() const override;
    void SetOutputName(std::string name) override;
    void SetFullDestinationPath(ioPath path) override;
    void SetCutIntervals(std::vector<CutInterval> intervals) override;
    void SetViewMode(PlayerViewMode mode) override;
    void ResetCutIntervals() override;
    std::vector<CutInterval> GetCutIntervals() const override;
    bool IsAudioOrImage() const override;

    // IItem declares the setter alone, so reading the mode back needs this concrete type.
    PlayerViewMode GetViewMode() const;

private:
    // Incomplete in this header, so the destructor has to be defined where Impl is complete.
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Entities
