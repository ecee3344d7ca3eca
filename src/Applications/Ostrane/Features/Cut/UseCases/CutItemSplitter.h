#pragma once
// Replaces an item cut into fragments by one new item per kept fragment, when the user
// chose to save fragments as separate files. Built for one split. GUI thread.
#include "Core/PropagateConstPtr.h"

#include <memory>
#include <vector>

namespace Tavrin::Converter::Entities {
class IItem;
class IItemCollection;
}  // namespace Tavrin::Converter::Entities

namespace Tavrin::Converter::UseCases {

class ICutPresenter;
class ICutControllerFactory;

class ICutItemSplitter {
public:
    virtual void SplitCutIntervals() = 0;
    virtual void KeepOriginalItem(bool keep) = 0;
    virtual ~ICutItemSplitter() = default;
};

class CutItemSplitter : public ICutItemSplitter {
public:
    CutItemSplitter(std::shared_ptr<Entities::IItem> item, std::shared_ptr<ICutPresenter> presenter,
                    std::shared_ptr<ICutControllerFactory> controllerFactory, Entities::IItemCollection& collection);
    ~CutItemSplitter() override;

    void SplitCutIntervals() override;
    void KeepOriginalItem(bool keep) override;

    // The new items, one per kept fragment; empty with fewer than two fragments.
    std::vector<std::shared_ptr<Entities::IItem>> BuildItems() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::UseCases
