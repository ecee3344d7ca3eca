#pragma once
// The bar above the file list: select-all, the selected/total counter, "remove selected"
// and the total output size; in join mode the joined file's count, size, duration, name
// and status. It computes nothing: every number arrives as text or count.
#include "Core/PropagateConstPtr.h"
#include "Gui/MFrame.h"
#include "Proc/ProcessingError.h"
#include "Transcoder/DataItemStatus.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ConversionStatusInformator.h"

#include <cstddef>

namespace Tavrin {

class ItemListHeader : public GUI::MFrame {
    Q_OBJECT
    Q_PROPERTY(QString descriptionTextStyle READ GetDescriptionTextStyle WRITE SetDescriptionTextStyle)
public:
    enum ItemListViewMode { Normal = 0, Join = 1 };
    struct Impl;

    explicit ItemListHeader(QWidget* parent = nullptr);
    ~ItemListHeader() override;

    void SetSelectedFilesCount(size_t count);
    void SetTotalFilesCount(size_t count);
    void SetNormalOutputSize(const QString& size);
    void SetJoinOutputSize(const QString& size);
    void SetDuration(const QString& duration);
    void SetOutputSizeVisible(bool visible);
    void SetDescriptionTextStyle(const QString& style);
    QString GetDescriptionTextStyle() const;
    void SetChecked(bool checked);
    void SetModeView(ItemListViewMode mode);
    void SetJoinName(const QString& name);
    void UpdateJoinConversionStatus(DataItemStatus status, const Proc::ProcessingError& error);
    // Shown with the next status update: a converting join of a paused batch says so.
    void SetJoinBatchPaused(bool paused);
    // A failed join's status names its cause on hover; a click shows the whole message.
    void SetErrorInfo(ConversionStatusInformator::ErrorInfo info);
    // Before converting: the join cannot be made, for the cause (told on hover and click).
    void ShowJoinRefused(const QString& cause);
    // A finished join's note on hover (why it was encoded and not copied); empty for none.
    void SetJoinFinishedNote(const QString& note);
    void UpdateRemoveSelectedItemsButtonEnabled(bool enabled);
    const Impl& GetImpl() const;

signals:
    void SelectAllFiles(bool selected);
    void RemoveSelectedItems();
    void EditJoinedFileNameRequested(QWidget* anchor);

protected:
    void changeEvent(QEvent* event) override;

private:
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin
