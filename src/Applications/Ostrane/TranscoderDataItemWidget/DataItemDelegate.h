#pragma once
// The list view's delegate: every row's persistent editor is a DataItemWidget, connected
// to the list model and to this delegate, whose signals reach the orchestration.
#include "Util/PostedSlice.h"
#include "Util/TurnBudget.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <cstdint>
#include <deque>
#include <memory>

namespace Tavrin {

class DataItemWidget;

class DataItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DataItemDelegate(QObject* parent = nullptr);
    ~DataItemDelegate() override;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Row widgets keep their own geometry inside the view's row.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Removing all rows lets every row in sight go at once: they are deleted a few per turn
    // of the event loop, so the click does not hold the window while twenty rows are freed.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

signals:
    void ItemQualityEditorRequested(uint32_t itemUid, QWidget* requester);
    void OutputPathEditorRequested(uint32_t itemUid, QWidget* requester);
    void OpenAccelerationSettingsRequested();
    void AccelerationAvailableChanged();
    void ShowPlayer();
    void ThemeChanged();
    void BlockingInterfaceSignal(bool block);
    void ItemSelected(uint32_t itemUid) const;
    void NeedToUpdateItem(uint32_t itemUid);
    void ExtractSubtitles(uint32_t itemUid, size_t trackIndex);
    void ApplyBitrateToAllRequested(uint32_t itemUid);
    void SelectAllFiles(bool selected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<DataItemWidget> m_sizeTemplate;
    // The template's size, asked for every row at each layout of the list; forgotten when
    // its style, font or layout changes.
    mutable QSize m_rowSize;
    // The model the two model-wide relays were made for.
    mutable QPointer<const QAbstractItemModel> m_relayedModel;
    bool m_blocked = false;  // the last blocking state: rows made later start with it
    void DeleteSlice();
    mutable std::deque<QPointer<QWidget>> m_doomed;  // hidden, disconnected, to be deleted
    Util::PostedSlice* m_deleteSlice;
    Util::TurnBudget::Typical m_deleteCost;  // of one row
};

}  // namespace Tavrin
