/*
 * Turns the kept fragments of one item into items of their own. SplitCutIntervals checks the
 * presenter's save mode, lets BuildItems make the items, then adds them to the collection and
 * drops the original if asked to. Each new item is a duplicate whose fragment list still spans the
 * whole source, with everything outside its own fragment marked deleted; a cut controller made for
 * the duplicate erases the same spans. KeepOriginalItem must be called before SplitCutIntervals to
 * affect it.
 */
#include "src/Applications/Ostrane/Features/Cut/UseCases/CutItemSplitter.h"

#include "src/Applications/Ostrane/Features/Cut/Entities/IItemCollection.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutController.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutControllerFactory.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutPresenter.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItem.h"

#include <QString>

namespace Tavrin::Converter::UseCases {

using Entities::CutInterval;

namespace {

// Index 3 of clip.mp4 gives clip_03.mp4. Two digits are a minimum, so index 120 gives
// clip_120.mp4.
std::string FragmentName(const ioPath& output, std::uint32_t index)
{
    return output.stem().utf8string() + QString("_%1").arg(index, 2, 10, QChar('0')).toStdString()
        + output.extension().utf8string();
}

// Covers 0 to duration, numbered from 1. Keeping 10 to 20 of 60 gives 0-10 deleted, 20-60 deleted
// and the kept span as number 2 between them. An empty head or tail is left out, so a fragment
// starting at 0 becomes number 1.
std::vector<CutInterval> OneFragmentList(const CutInterval& kept, std::int64_t duration)
{
    std::vector<CutInterval> list;
    std::uint32_t index = 1;
    if (kept.start != 0)
        list.emplace_back(index++, 0, kept.start, true);
    list.emplace_back(index++, kept.start, kept.end, false);
    if (kept.end != duration)
        list.emplace_back(index, kept.end, duration, true);
    return list;
}

}  // namespace

struct CutItemSplitter::Impl {
    std::shared_ptr<Entities::IItem> item;
    std::shared_ptr<ICutPresenter> presenter;
    std::shared_ptr<ICutControllerFactory> factory;
    // Held by reference, so the collection must outlive the splitter.
    Entities::IItemCollection& collection;
    bool keepOriginal = true;

    explicit Impl(Entities::IItemCollection& c) : collection(c) {}
};

CutItemSplitter::CutItemSplitter(std::shared_ptr<Entities::IItem> item, std::shared_ptr<ICutPresenter> presenter,
                                 std::shared_ptr<ICutControllerFactory> controllerFactory,
                                 Entities::IItemCollection& collection)
    : m_impl(MakePropagateConst<Impl>(collection))
{
    m_impl->item = std::move(item);
    m_impl->presenter = std::move(presenter);
    m_impl->factory = controllerFactory ? std::move(controllerFactory) : std::make_shared<CutControllerFactory>();
}

CutItemSplitter::~CutItemSplitter() = default;

void CutItemSplitter::KeepOriginalItem(bool keep) { m_impl->keepOriginal = keep; }

std::vector<std::shared_ptr<Entities::IItem>> CutItemSplitter::BuildItems() const
{
    std::vector<std::shared_ptr<Entities::IItem>> items;
    if (!m_impl->item)
        return items;
    const auto fragments = m_impl->item->GetCutIntervals();
    // Deleted fragments count too: one kept beside one deleted still yields an item.
    if (fragments.size() < 2)
        return items;
    const ioPath output = m_impl->item->GetFullDestinationPath();
    const std::int64_t duration = m_impl->item->GetSourceDuration();
    for (const auto& fragment : fragments) {
        if (fragment.deleted)
            continue;
        auto copy = m_impl->item->Duplicate();
        copy->SetOutputName(FragmentName(output, fragment.index));
        copy->SetCutIntervals(OneFragmentList(fragment, duration));
        auto controller = m_impl->factory->CreateCutController(copy);
        // Reset drops the controller's spans and the copy's cut filter, so it must come before the
        // new spans are erased.
        controller->Reset();
        std::vector<ICutController::Interval> spans;
        for (const auto& c : copy->GetCutIntervals())
            if (c.deleted)
                spans.push_back({c.start, c.end, CutInterval::NOPTS});
        controller->IntervalsErased(spans);
        items.push_back(copy);
    }
    return items;
}

void CutItemSplitter::SplitCutIntervals()
{
    if (!m_impl->presenter || m_impl->presenter->GetIntervalsSaveMode() != CutIntervalsSaveMode::SeparateFiles)
        return;
    const auto original = m_impl->item ? m_impl->item->GetActiveItem() : nullptr;
    const auto items = BuildItems();
    for (const auto& item : items)
        m_impl->collection.AddItem(item->GetActiveItem(), original);
    // Removed last because each AddItem call is given the original. With no new items it stays, as
    // nothing would replace it.
    if (!items.empty() && !m_impl->keepOriginal)
        m_impl->collection.RemoveItem(original);
}

}  // namespace Tavrin::Converter::UseCases
