#pragma once
// The preset editor: makes a user preset from one of a tag's presets under a name the user
// gives, and stores it (the store then reports OnNewPreset). GUI thread.
#include "ClientAPI/PresetStorage.h"
#include "Conf/IPreset.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

namespace Tavrin {
namespace App {
class ISettingsManager;
}

namespace Gui {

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
};

}  // namespace Gui
}  // namespace Tavrin
