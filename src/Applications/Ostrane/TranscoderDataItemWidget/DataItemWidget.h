#pragma once
// One row of the file list, the persistent editor of its model row. Everything it shows
// comes from the item data roles; every user action leaves as a signal. A loading page
// while the item is analysed, then the main page, built once.
#include "Core/PropagateConstPtr.h"

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <cstdint>

namespace Tavrin {

namespace Gui {
class ExtendedLabel;
}

class ConversionStatusInformator;

class DataItemWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap previewVideo READ GetPreviewVideo WRITE SetPreviewVideo)
    Q_PROPERTY(QPixmap previewAudio READ GetPreviewAudio WRITE SetPreviewAudio)
    Q_PROPERTY(QPixmap previewUnknown READ GetPreviewUnknown WRITE SetPreviewUnknown)
    Q_PROPERTY(QPixmap previewInvalid READ GetPreviewInvalid WRITE SetPreviewInvalid)
public:
    struct UI;

    DataItemWidget(const QModelIndex& index, QWidget* parent = nullptr);
    ~DataItemWidget() override;

    // Plain accessors: a MEMBER property would compare pixmaps, which QPixmap can only do
    // through a conversion to QCursor.
    QPixmap GetPreviewVideo() const { return m_previewVideo; }
    QPixmap GetPreviewAudio() const { return m_previewAudio; }
    QPixmap GetPreviewUnknown() const { return m_previewUnknown; }
    QPixmap GetPreviewInvalid() const { return m_previewInvalid; }
    void SetPreviewVideo(const QPixmap& pixmap) { m_previewVideo = pixmap; }
    void SetPreviewAudio(const QPixmap& pixmap) { m_previewAudio = pixmap; }
    void SetPreviewUnknown(const QPixmap& pixmap) { m_previewUnknown = pixmap; }
    void SetPreviewInvalid(const QPixmap& pixmap) { m_previewInvalid = pixmap; }

    void Update();
    // The main page is then built a step at a time by RowPageBuilder once the file has
    // loaded (the loading page shows meanwhile), not at once inside Update().
    void SetBuildInSteps(bool steps) { m_buildInSteps = steps; }
    // One step of the main page; false once the page is done (or the row has no item).
    bool BuildNextStep();
    // The main page at once, whatever the item says: start-up makes one and drops it, so the
    // first file's row does not pay for code and caches met for the first time.
    void BuildMainPage();
    void PrepareToRename();
    bool IsSimpleMode() const;
    const UI& GetUI() const;
    ConversionStatusInformator* GetStatusInformator() const;

signals:
    void ItemAboutToRemove(const QPersistentModelIndex& index);
    void ItemSelectionChanged(const QPersistentModelIndex& index);
    void EffectListRequested(const QPersistentModelIndex& index, QWidget* requester);
    void ItemQualityEditorRequested(uint32_t itemUid, QWidget* requester);
    void OutputPathEditorRequested(uint32_t itemUid, QWidget* requester);
    void OpenAccelerationSettingsRequested();
    void AccelerationAvailableChanged();
    void DataEdited(const QPersistentModelIndex& index, const QVariant& value, int role);
    void PausePlayback();
    void ShowPlayer();
    void ShowEditor();
    void OpenAudioEditor();
    void ApplyAudioToAllRequested(uint32_t itemUid, const QVector<int>& indexes);
    void ExtractSubtitles(uint32_t itemUid, size_t trackIndex);
    void ApplySubtitlesToAllRequested(uint32_t itemUid);

public slots:
    void OnThemeChanged();
    void OnBlockInterface(bool block);
    void OnSubtitilesChanged();
    void UpdateWidgetByUid(uint32_t uid);
    void OnExtractSubtitles(size_t trackIndex);
    void OnAudioStreamCurrentIndexesChanged(const QVector<int>& indexes);
    void OnRemoveClicked();
    void OnItemSelectionChanged();
    void ShowEffectList();
    void OnOutputFileSizeClicked();
    void OnOutputIconClicked();
    void UpdateLowVolumeStatus();
    void OnApplySubtitlesToAll();
    void OnApplyAudioToAll(const QVector<int>& indexes);
    void OnSelectItemRequested(bool selected);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A double click on the row opens the player, as its play button does.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QVariant Role(int role) const;
    uint32_t Uid() const;
    void CreateFullModeUI();
    void ConnectMainUI();
    void ShowMainPage();
    void UpdateFileInfo();
    void UpdatePreview();
    void ShowPreview(const QPixmap& picture);
    void UpdateConversionStatus();
    void UpdateOutputFileSize();
    void UpdateSelectedItem();
    void UpdateInputFileStreamIcons();
    void UpdateOutputFileStreamIcons();
    void UpdateFileStreams();
    void UpdateSubtitleStreams();
    void DisableEditableIfNeeded();
    void UpdateInputAccess();
    void UpdateContainerAndCodecLabel();
    void UpdateInformationCells();

    QPixmap m_previewVideo;
    QPixmap m_previewAudio;
    QPixmap m_previewUnknown;
    QPixmap m_previewInvalid;
    QPixmap m_scaledPreview;
    qint64 m_scaledPreviewKey = 0;
    QSize m_scaledPreviewSize;
    qint64 m_shownPreviewKey = 0;
    PropagateConstPtr<UI> m_ui;
    QPersistentModelIndex m_index;
    bool m_updating = false;
    int m_rowState = 1;
    bool m_blocked = false;
    bool m_buildInSteps = false;
    int m_buildStep = -1;  // the next step while the main page is being built in steps
};

// Sets the label's maximum size to its whole text in its own font (width + 4).
void UpdateExtendedLabelMaxWidth(Gui::ExtendedLabel* label);
// "12 MB", or "~14 MB" when the two bounds give different texts.
QString ToString(const QPair<qulonglong, qulonglong>& size);
// As ToString, but "~" alone for a size with no lower bound: a guess where no rate is known
// beforehand (video encoded at a quality), whose number would mislead.
QString ToEstimateString(const QPair<qulonglong, qulonglong>& size);

}  // namespace Tavrin
