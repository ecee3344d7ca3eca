#pragma once
// The fragment saver: a copy of the item that keeps only the fragment, named
// "<output>_<fragment number>" with the preset's extension (a free variant when taken),
// converted by a runner of its own: by stream copy when the lossless setting and the
// preset allow it, else encoded. Reports on the GUI thread.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ITranscoderController.h"

namespace Tavrin {
class DataItem;
class ITranscoder;
}  // namespace Tavrin

namespace Tavrin::Converter::Adapters {

class TranscoderController : public UseCases::ITranscoderController {
public:
    explicit TranscoderController(std::shared_ptr<ITranscoder> runner);
    ~TranscoderController() override;

    void RegisterEventHandler(UseCases::ITranscoderControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::ITranscoderControllerObserver* observer) override;
    void SetIntervals(const std::vector<Entities::CutInterval>& intervals) override;
    void SetItem(const std::shared_ptr<Entities::IItem>& item) override;
    void SaveIntervals() override;
    void AbortSave() override;
    bool IsProcessing() const override;
    void AddDestinationDirectoryMediator(DirectoryMediator* mediator) override;

    // The copy that keeps only [start, end) of the item, or null for an empty fragment.
    static std::shared_ptr<DataItem> MakeFragmentCopy(const std::shared_ptr<DataItem>& item,
                                                      const Entities::CutInterval& fragment);
    // "<output without extension>_<index>.<preset extension>", made free of existing files.
    static void UpdateDestinationPath(DataItem& copy, std::uint32_t index);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters
