#pragma once
// Addresses the segment rows by fragment index, keeps the selection exclusive and passes the
// rows' buttons on. The panel is a Qt child of the trim page; watched, not owned.
#include "src/Applications/Ostrane/Features/Cut/Adapters/ICutItemPanelPresenter.h"

#include <QObject>
#include <QPointer>

namespace Tavrin::Converter::Details {
class CutItemCollectionPanel;
}

namespace Tavrin::Converter::Adapters {

class CutItemPanelPresenter : public QObject, public ICutItemPanelPresenter {
    Q_OBJECT
public:
    explicit CutItemPanelPresenter(Details::CutItemCollectionPanel* panel);

    void RegisterEventHandler(ICutItemPanelPresenterObserver* o) override { m_observers.Add(o); }
    void UnregisterEventHandler(ICutItemPanelPresenterObserver* o) override { m_observers.Remove(o); }
    void AddCutItem(const std::uint32_t& index, const std::int64_t& start, const std::int64_t& end) override;
    void SetCutItemState(const std::uint32_t& index, const IntervalState& state) override;
    void SetCutItemSaveProgress(const std::uint32_t& index, int percent) override;
    void SetCutItemSelected(const std::uint32_t& index) override;
    void SetCutItemControlEnabled(const std::uint32_t& index, CutItemControl control, bool enabled) override;
    UseCases::CutIntervalsSaveMode GetIntervalsSaveMode() const override;
    void SetIntervalsSaveMode(UseCases::CutIntervalsSaveMode mode) override;
    void Clear() override;
    void SetDelegateEnabled(const std::uint32_t& index, bool enabled) override;
    void SetCollectionEnabled(bool enabled) override;
    void SetPanelControlsEnabled(bool enabled) override;

private:
    QPointer<Details::CutItemCollectionPanel> m_panel;
    Core::EventHandlerList<ICutItemPanelPresenterObserver> m_observers;
};

}  // namespace Tavrin::Converter::Adapters
