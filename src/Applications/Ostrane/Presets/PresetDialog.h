#pragma once
// The preset editor: makes a user preset from one of a tag's presets with the container,
// codecs, picture size, frame rate, rate control and sound the user chooses, offering only
// what this machine's FFmpeg can encode into the chosen container, under a name the user
// gives, and stores it (the store then reports OnNewPreset). GUI thread.
#include "ClientAPI/PresetStorage.h"
#include "Conf/IPreset.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace Tavrin {
namespace App {
class ISettingsManager;
}

namespace Gui {
namespace Details {
struct PresetChoice;
}

class PresetDialog : public QDialog {
    Q_OBJECT
public:
    // presets: the ones the user may start from; current: the one shown first.
    PresetDialog(std::shared_ptr<App::ISettingsManager> settings, ClientAPI::PresetStoragePtr storage,
                 std::vector<Conf::IPresetPtr> presets, Conf::IPresetPtr current, bool readOnly, QWidget* parent);
    ~PresetDialog() override;

    // The tags the editor files its preset under, besides the user presets' own tag.
    void SetTagList(const std::vector<std::string>& tags);
    // After exec() returned QDialog::Accepted: the stored user preset; null before.
    virtual Conf::IPresetPtr GetConvertationPreset() const { return m_result; }

    void accept() override;

protected:
    std::shared_ptr<App::ISettingsManager> m_settings;
    ClientAPI::PresetStoragePtr m_storage;
    std::vector<Conf::IPresetPtr> m_presets;
    std::vector<std::string> m_tags;
    Conf::IPresetPtr m_result;
    QComboBox* m_presetBox = nullptr;
    QLineEdit* m_nameEdit = nullptr;

private:
    void LoadPreset(int index);
    void FillCodecs();
    void FillAudioLists();
    void UpdateRateFields();
    Details::PresetChoice CurrentChoice() const;

    QComboBox* m_containerBox = nullptr;
    QGroupBox* m_videoGroup = nullptr;
    QComboBox* m_videoCodecBox = nullptr;
    QComboBox* m_resolutionBox = nullptr;
    QComboBox* m_frameRateBox = nullptr;
    QComboBox* m_videoRateBox = nullptr;
    QSpinBox* m_videoBitrateSpin = nullptr;
    QSpinBox* m_videoQualitySpin = nullptr;
    QGroupBox* m_audioGroup = nullptr;
    QComboBox* m_audioCodecBox = nullptr;
    QComboBox* m_audioRateBox = nullptr;
    QComboBox* m_audioBitrateBox = nullptr;
    QSpinBox* m_audioQualitySpin = nullptr;
    QComboBox* m_sampleRateBox = nullptr;
    QComboBox* m_channelsBox = nullptr;
    QPushButton* m_okButton = nullptr;
};

}  // namespace Gui
}  // namespace Tavrin
