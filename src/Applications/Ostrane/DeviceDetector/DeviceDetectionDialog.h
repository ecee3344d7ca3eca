#pragma once
// Offers the recommended preset of a connected device: the device (or a choice among
// several), the preset's name and a line of its format, size and codecs. In an automatic
// detection the user may ask not to be offered the device again. GUI thread, modal.
#include "ClientAPI/PresetStorage.h"
#include "src/Applications/Ostrane/DeviceDetector/Device.h"
#include "src/Applications/Ostrane/Presets/PresetItemCreator.h"

#include <QDialog>

#include <list>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace Tavrin {

class Ui_DeviceDetectionDialog {
public:
    QLabel* iconLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* oneDevicePage = nullptr;
    QLabel* deviceLabel = nullptr;
    QWidget* multipleDevicePage = nullptr;
    QLabel* chooseDeviceLabel = nullptr;
    QComboBox* devicesComboBox = nullptr;
    QGroupBox* presetBox = nullptr;
    QLabel* presetNameLabel = nullptr;
    QLabel* presetParamsLabel = nullptr;
    QCheckBox* dontShowCheckBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* closeButton = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

class DeviceDetectionDialog : public QDialog {
    Q_OBJECT
public:
    DeviceDetectionDialog(ClientAPI::PresetStoragePtr storage, QWidget* parent);
    ~DeviceDetectionDialog() override;

    // Modal; 1 when the user took a device's preset (then GetDevice is it), else 0, also
    // without showing when the first device's preset does not exist. Throws
    // std::logic_error for an empty list.
    virtual int ShowDialog(const std::list<Device>& devices, bool showDontShow);
    virtual Device GetDevice() const { return m_device; }

    void SetDeviceName(const std::string& name);
    void SetPresetName(const std::string& text);
    void SetPresetParams(const std::string& text);
    // "format resolution video-codec audio-codec", "No video" for a preset without video.
    std::string FillPresetParams(const Conf::IPresetPtr& preset) const;
    const Ui_DeviceDetectionDialog& Ui() const { return *m_ui; }

signals:
    void DontShowDeviceAgain(const Device& device);

public slots:
    void Apply();
    void CurrentDeviceChanged(const QString& deviceName);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FillDevicesComboBox(const std::list<Device>& devices);
    Conf::IPresetPtr GetDevicePreset(const Device& device) const;

protected:
    std::unique_ptr<Ui_DeviceDetectionDialog> m_ui;
    ClientAPI::PresetStoragePtr m_presetStorage;
    // Gives the codec and frame-size texts the preset tiles show.
    PresetItemCreator m_creator;
    std::list<Device> m_devices;
    Device m_device;
    QString m_deviceName;
};

}  // namespace Tavrin
