#pragma once
// The subtitle editing panel of the effects editor: which subtitles the output gets ("No
// subtitles", a track of the source or an added subtitle file), whether they are burnt
// into the picture, and how burnt-in lines look (font, colours, character set, place,
// timing). Every change is written into the edited item at once: the chosen track in the
// item's subtitles manager, burnt-in lines as a subtitle-mixer record on every video edit
// stream. One panel serves the whole program. GUI thread.
#include "Core/EventHandlerList.h"
#include "Subtitles/Adapters/ITrackEditorEventObserver.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Converter::Subtitles::Details {

class TrackEditorPanel : public QWidget, public Core::EventPublisher<Adapters::ITrackEditorEventObserver> {
    Q_OBJECT
public:
    explicit TrackEditorPanel(QWidget* parent = nullptr);
    ~TrackEditorPanel() override;

    void RegisterEventHandler(Adapters::ITrackEditorEventObserver* observer) override;
    void UnregisterEventHandler(Adapters::ITrackEditorEventObserver* observer) override;

    // The item edited (held weakly); files added for another item are forgotten.
    void SetItem(const std::shared_ptr<DataItem>& item);
    // Shows the item's subtitle settings.
    void Refresh();
    // Writes what is shown into the item.
    void WriteToItem();
    // Takes every subtitle edit off the item and shows the defaults.
    void Reset();

    // Called with false while the panel holds a dialog open, true after.
    void SetDisablePlayerControlPanelHandler(std::function<void(bool)> handler);
    void SetDisableEditorHandler(std::function<void(bool)> handler);
    // How a subtitle file is picked; the default asks with a file dialog. Empty: cancelled.
    void SetFileChooser(std::function<QString()> chooser);
    void SetFontChooser(std::function<bool(QFont&)> chooser);
    void SetColorChooser(std::function<bool(QColor&)> chooser);

    // Adds a subtitle file to the choices and chooses it; false for a file that cannot be read.
    bool AddSubtitleFile(const QString& path);

    QComboBox* GetTrackComboBox() const { return m_track; }
    QCheckBox* GetBurnInCheckBox() const { return m_burn; }
    QPushButton* GetAddFileButton() const { return m_addFile; }
    QToolButton* GetFontButton() const { return m_font; }
    QPushButton* GetTextColorButton() const { return m_textColorButton; }
    QPushButton* GetOutlineColorButton() const { return m_outlineColorButton; }
    QComboBox* GetEncodingComboBox() const { return m_encoding; }
    QComboBox* GetAlignComboBox() const { return m_align; }
    QDoubleSpinBox* GetSynchronizeSpinBox() const { return m_sync; }
    QSpinBox* GetPositionShiftSpinBox() const { return m_shift; }

signals:
    // The subtitle settings of the item with this uid were written.
    void SubtitleSettingsChanged(std::uint32_t uid);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void FillTracks(int choice);
    void UpdateEnabled();
    void Changed();
    void PickFile();
    void WithDialog(const std::function<void()>& run);
    void ShowDefaults();
    void PaintColors();

    std::weak_ptr<DataItem> m_item;
    std::uint32_t m_uid = 0;
    std::vector<QString> m_files;  // added files of the item, in the order added
    bool m_loading = false;
    QFont m_fontValue;
    bool m_fontSet = false;
    QColor m_textColor, m_outlineColor;
    bool m_textColorSet = false, m_outlineColorSet = false;
    Core::EventHandlerList<Adapters::ITrackEditorEventObserver> m_observers;
    std::function<void(bool)> m_disablePlayer, m_disableEditor;
    std::function<QString()> m_chooseFile;
    std::function<bool(QFont&)> m_chooseFont;
    std::function<bool(QColor&)> m_chooseColor;

    QLabel* m_title;
    QLabel* m_trackLabel;
    QComboBox* m_track;
    QPushButton* m_addFile;
    QCheckBox* m_burn;
    QWidget* m_style;
    QLabel* m_fontLabel;
    QToolButton* m_font;
    QPushButton* m_textColorButton;
    QPushButton* m_outlineColorButton;
    QLabel* m_encodingLabel;
    QComboBox* m_encoding;
    QLabel* m_alignLabel;
    QComboBox* m_align;
    QLabel* m_syncLabel;
    QDoubleSpinBox* m_sync;
    QLabel* m_shiftLabel;
    QSpinBox* m_shift;
};

}  // namespace Tavrin::Converter::Subtitles::Details
