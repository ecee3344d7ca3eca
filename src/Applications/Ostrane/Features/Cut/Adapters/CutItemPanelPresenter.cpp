/*
 * Translates between fragment indexes and the row widgets of the segment panel. Calls from above
 * look the row up and change it, while row signals are turned into observer calls carrying the
 * index. The panel is watched through a QPointer that turns null when the widget dies, so methods
 * test it before use and do nothing, or return a default, without it.
 */
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutItemPanelPresenter.h"

#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"

namespace Tavrin::Converter::Adapters {

using Row = Details::CutItemCollectionDelegate;
using Observer = ICutItemPanelPresenterObserver;

CutItemPanelPresenter::CutItemPanelPresenter(Details::CutItemCollectionPanel* panel) : m_panel(panel) {}

void CutItemPanelPresenter::AddCutItem(const std::uint32_t& index, const std::int64_t& start, const std::int64_t& end)
{
    if (!m_panel)
        return;
    Row* row = m_panel->AddCutItem(index, start, end);
    // A click selects first, then tells, then scrolls; a button tells first, then selects.
    connect(row, &Row::Selected, this, [this](std::uint32_t i) {
        SetCutItemSelected(i);
        m_observers.Execute(&Observer::OnCutIntervalSelected, i);
        if (m_panel)
            m_panel->ScrollTo(m_panel->Row(i));
    });
    // Builds a slot for one observer method. The observer runs first and may rebuild the rows, so
    // the selection afterwards goes by index and not through the row that sent the signal.
    const auto tellThenSelect = [this](void (Observer::*call)(const std::uint32_t&)) {
        return [this, call](std::uint32_t i) {
            m_observers.Execute(call, i);
            SetCutItemSelected(i);
        };
    };
    connect(row, &Row::SaveRequested, this, tellThenSelect(&Observer::OnSaveInterval));
    connect(row, &Row::DeleteRequested, this, tellThenSelect(&Observer::OnDeleteInterval));
    connect(row, &Row::RestoreRequested, this, tellThenSelect(&Observer::OnRestoreInterval));
    connect(row, &Row::AbortRequested, this, tellThenSelect(&Observer::OnAbortSaveInterval));
}

void CutItemPanelPresenter::SetCutItemState(const std::uint32_t& index, const IntervalState& state)
{
    Row* row = m_panel ? m_panel->Row(index) : nullptr;
    // An index without a row is ignored, which covers calls arriving after the list was cleared or
    // shortened.
    if (!row)
        return;
    // The cast carries the number over unchanged, so both IntervalState enums must keep the same
    // values in the same order.
    row->SetIntervalState(static_cast<Row::IntervalState>(state));
    // A saved row comes checked; it is then the one selected row, so that Ctrl+S has one
    // row to save and not two.
    if (state == Saved)
        SetCutItemSelected(index);
}

void CutItemPanelPresenter::SetCutItemSaveProgress(const std::uint32_t& index, int percent)
{
    if (Row* row = m_panel ? m_panel->Row(index) : nullptr)
        row->SetSaveProgress(percent);
}

// Walks over all rows so that checking one unchecks the others; an index that matches no row
// leaves every row unchecked.
void CutItemPanelPresenter::SetCutItemSelected(const std::uint32_t& index)
{
    if (!m_panel)
        return;
    // At most one row checked; a disabled row keeps its check.
    for (Row* row : m_panel->Rows())
        row->SetChecked(row == m_panel->Row(index));
    m_panel->ScrollTo(m_panel->Row(index));
}

void CutItemPanelPresenter::SetCutItemControlEnabled(const std::uint32_t& index, CutItemControl control, bool enabled)
{
    // Anything other than SaveButton and RestoreButton lands on Delete, so a new control kind
    // needs its own branch here.
    if (Row* row = m_panel ? m_panel->Row(index) : nullptr)
        row->SetControlEnabled(control == SaveButton ? Row::Save : control == RestoreButton ? Row::Restore : Row::Delete, enabled);
}

UseCases::CutIntervalsSaveMode CutItemPanelPresenter::GetIntervalsSaveMode() const
{
    // Without a panel the answer is SingleFile, the same fallback CutPresenter uses.
    return m_panel ? m_panel->GetIntervalsSaveMode() : UseCases::CutIntervalsSaveMode::SingleFile;
}

void CutItemPanelPresenter::SetIntervalsSaveMode(UseCases::CutIntervalsSaveMode mode)
{
    if (m_panel)
        m_panel->SetIntervalsSaveMode(mode);
}

void CutItemPanelPresenter::Clear()
{
    if (m_panel)
        m_panel->Clear();
}

void CutItemPanelPresenter::SetDelegateEnabled(const std::uint32_t& index, bool enabled)
{
    if (Row* row = m_panel ? m_panel->Row(index) : nullptr)
        row->setEnabled(enabled);
}

void CutItemPanelPresenter::SetCollectionEnabled(bool enabled)
{
    if (m_panel)
        m_panel->SetCollectionEnabled(enabled);
}

void CutItemPanelPresenter::SetPanelControlsEnabled(bool enabled)
{
    if (m_panel)
        m_panel->SetPanelControlsEnabled(enabled);
}

}  // namespace Tavrin::Converter::Adapters
