/*
 * Builds the device offer by hand-written layout code and runs it as a modal question. ShowDialog
 * stores the device list, picks the page for one or several devices, fills the labels from the
 * first device's preset and enters the event loop. Choosing another name in the box rewrites the
 * labels through CurrentDeviceChanged, and Apply turns the name on view back into a device record.
 * The display name is thus the link between widgets and records, and a record without a preset in
 * the storage cannot be chosen.
 */
#include "src/Applications/Ostrane/DeviceDetector/DeviceDetectionDialog.h"

#include "Conf/IPreset.h"
#include "Core/Exception.h"
#include "Core/StackDebugInfo.h"
#include "Gui/MComboBox.h"
#include "Gui/StyleHelpers.h"
#include "GuiUtil/WidgetUtils.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <boost/exception/all.hpp>
#include <boost/throw_exception.hpp>
#include <glog/logging.h>

#include <stdexcept>

namespace Tavrin {

namespace {
// The context is fixed by hand because Ui_DeviceDetectionDialog is not a QObject and has no tr()
// of its own.
QString Tr(const char* text) { return QCoreApplication::translate("DeviceDetectionDialog", text); }

// Plain text is forced because QLabel otherwise guesses the format, and a device or preset name
// containing markup would be rendered instead of shown as written.
QLabel* Label(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}
}  // namespace

void Ui_DeviceDetectionDialog::setupUi(QDialog* dialog)
{
    dialog->setObjectName("DeviceDetectionDialog");
    // The window cannot be resized, so the expanding spacers below take up whatever height the
    // texts leave.
    dialog->setFixedSize(504, 297);
    auto* root = new QHBoxLayout(dialog);
    root->setObjectName("horizontalLayout_2");
    root->setSpacing(16);
    root->setContentsMargins(16, 16, 16, 8);

    auto* left = new QVBoxLayout;
    left->setObjectName("verticalLayout_4");
    left->setSpacing(6);
    iconLabel = Label("iconLabel", dialog);
    left->addWidget(iconLabel);
    left->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    root->addLayout(left);

    auto* right = new QVBoxLayout;
    right->setObjectName("verticalLayout_3");
    right->setSpacing(16);
    auto* description = new QHBoxLayout;
    description->setObjectName("horizontalLayout_5");
    description->setSpacing(16);
    descriptionLabel = Label("descriptionLabel", dialog);
    descriptionLabel->setWordWrap(true);
    description->addWidget(descriptionLabel);
    right->addLayout(description);

    stackedWidget = new QStackedWidget(dialog);
    stackedWidget->setObjectName("stackedWidget");
    // The page is created without a parent; stackedWidget->addWidget() below takes ownership of
    // it, as it does of the second page.
    oneDevicePage = new QWidget;
    oneDevicePage->setObjectName("oneDevicePage");
    auto* one = new QHBoxLayout(oneDevicePage);
    one->setObjectName("horizontalLayout_4");
    one->setSpacing(16);
    one->setContentsMargins(0, 0, 0, 0);
    deviceLabel = Label("deviceLabel", oneDevicePage);
    deviceLabel->setAlignment(Qt::AlignCenter);
    one->addWidget(deviceLabel);
    stackedWidget->addWidget(oneDevicePage);
    multipleDevicePage = new QWidget;
    multipleDevicePage->setObjectName("multipleDevicePage");
    auto* many = new QHBoxLayout(multipleDevicePage);
    many->setObjectName("horizontalLayout_6");
    many->setSpacing(16);
    many->setContentsMargins(0, 0, 0, 0);
    chooseDeviceLabel = Label("chooseDeviceLabel", multipleDevicePage);
    chooseDeviceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    many->addWidget(chooseDeviceLabel);
    devicesComboBox = new GUI::MComboBox(multipleDevicePage);
    devicesComboBox->setObjectName("devicesComboBox");
    many->addWidget(devicesComboBox);
    stackedWidget->addWidget(multipleDevicePage);
    right->addWidget(stackedWidget);

    auto* presetLayout = new QVBoxLayout;
    presetLayout->setObjectName("verticalLayout");
    presetLayout->setSpacing(6);
    presetBox = new QGroupBox(dialog);
    presetBox->setObjectName("presetBox");
    presetBox->setAlignment(Qt::AlignCenter);
    auto* presetInner = new QVBoxLayout(presetBox);
    presetInner->setObjectName("verticalLayout_2");
    presetInner->setSpacing(6);
    presetInner->setContentsMargins(11, 11, 11, 11);
    presetNameLabel = Label("presetNameLabel", presetBox);
    presetNameLabel->setAlignment(Qt::AlignCenter);
    presetParamsLabel = Label("presetParamsLabel", presetBox);
    presetParamsLabel->setAlignment(Qt::AlignCenter);
    presetInner->addWidget(presetNameLabel);
    presetInner->addWidget(presetParamsLabel);
    presetLayout->addWidget(presetBox);
    right->addLayout(presetLayout);
    right->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    dontShowCheckBox = new QCheckBox(dialog);
    dontShowCheckBox->setObjectName("dontShowCheckBox");
    right->addWidget(dontShowCheckBox);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->setSpacing(12);
    buttons->setSizeConstraint(QLayout::SetFixedSize);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(dialog);
    okButton->setObjectName("okButton");
    closeButton = new QPushButton(dialog);
    closeButton->setObjectName("closeButton");
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);
    right->addLayout(buttons, 0);
    right->setAlignment(buttons, Qt::AlignRight);
    root->addLayout(right, 1);

    // The texts come last because retranslateUi dereferences widgets created throughout this
    // method.
    retranslateUi(dialog);
    // Index 1 is multipleDevicePage, the second page added. It is just a starting state, since
    // ShowDialog selects the page before showing.
    stackedWidget->setCurrentIndex(1);
}

// Sets the fixed texts, at construction and again on a language change. The device and preset
// labels depend on the current device and are written by ShowDialog and CurrentDeviceChanged.
void Ui_DeviceDetectionDialog::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(Tr("Device Detection"));
    descriptionLabel->setText(Tr("It looks like you've connected a device. Do you want to use the recommended "
                                 "settings to convert for this device?"));
    chooseDeviceLabel->setText(Tr("Choose your device"));
    presetBox->setTitle(Tr("Recommended output format"));
    dontShowCheckBox->setText(Tr("Don\u2019t show when I connect this device"));
    okButton->setText(Tr("Use these settings"));
    closeButton->setText(Tr("Close"));
}

DeviceDetectionDialog::DeviceDetectionDialog(ClientAPI::PresetStoragePtr storage, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui_DeviceDetectionDialog>()), m_presetStorage(std::move(storage))
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Util::ApplyWidgetStyle(m_ui->okButton, "activeButton");
    Util::ApplyWidgetStyle(m_ui->closeButton, "rejectButton");
    // This fires for changes made by code too, so filling the box in ShowDialog already runs
    // CurrentDeviceChanged.
    connect(m_ui->devicesComboBox, &QComboBox::currentTextChanged, this, &DeviceDetectionDialog::CurrentDeviceChanged);
    connect(m_ui->okButton, &QPushButton::clicked, this, &DeviceDetectionDialog::Apply);
    // Closing goes straight to reject(), past Apply, so m_device stays the empty record ShowDialog
    // put there.
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    GUI::RoundWidgetCorners(this);
}

DeviceDetectionDialog::~DeviceDetectionDialog() = default;

// Prepares the state before the event loop starts. The order matters: the list is stored, then the
// box is filled, then the first device's texts are written over whatever the filling left in the
// labels.
int DeviceDetectionDialog::ShowDialog(const std::list<Device>& devices, bool showDontShow)
{
    // front() below is undefined on an empty list, so the caller's mistake is reported before the
    // dialog's state changes.
    if (devices.empty())
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::logic_error("The list of devices is empty"))
                              << ErrorCallStack(Core::StackDebugInfo::Descr()));
    // Forgets the device confirmed in an earlier run, so that a rejected dialog does not return it
    // from GetDevice.
    m_device = Device();
    // Must precede FillDevicesComboBox: the first item added becomes current and signals
    // CurrentDeviceChanged, which searches m_devices.
    m_devices = devices;
    if (m_devices.size() > 1) {
        m_ui->stackedWidget->setCurrentWidget(m_ui->multipleDevicePage);
        FillDevicesComboBox(m_devices);
    } else {
        m_ui->stackedWidget->setCurrentWidget(m_ui->oneDevicePage);
    }
    const Device& first = m_devices.front();
    SetDeviceName(first.displayName);
    // When the first device has a preset, its name is also the first entry in the box, so the
    // labels written here match the name the box starts on.
    const Conf::IPresetPtr preset = GetDevicePreset(first);
    if (!preset)
        return Rejected;
    SetPresetParams(FillPresetParams(preset));
    SetPresetName(m_presetStorage->LocalizedName(preset));
    m_ui->dontShowCheckBox->setVisible(showDontShow);
    // The dialog object can be shown repeatedly, so an earlier tick is cleared. A hidden box also
    // stays unticked this way, and Apply then emits no DontShowDeviceAgain.
    m_ui->dontShowCheckBox->setChecked(false);
    return exec();
}

// Also keeps the bare name in m_deviceName, which Apply reads on the one-device page; the label
// itself holds the name inside a translated sentence.
void DeviceDetectionDialog::SetDeviceName(const std::string& name)
{
    m_deviceName = QString::fromStdString(name);
    m_ui->deviceLabel->setText(Tr("Device: %1").arg(m_deviceName));
}

void DeviceDetectionDialog::SetPresetName(const std::string& text)
{
    m_ui->presetNameLabel->setText(QString::fromStdString(text));
}

void DeviceDetectionDialog::SetPresetParams(const std::string& text)
{
    m_ui->presetParamsLabel->setText(QString::fromStdString(text));
}

// Offers the names of devices that have a preset. Names are the lookup key later, so a repeated
// one is added once: "Phone", "Phone", "phone" give two entries, as letter case counts.
void DeviceDetectionDialog::FillDevicesComboBox(const std::list<Device>& devices)
{
    m_ui->devicesComboBox->clear();
    for (const Device& device : devices) {
        if (!GetDevicePreset(device))
            continue;
        const QString name = QString::fromStdString(device.displayName);
        if (m_ui->devicesComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            m_ui->devicesComboBox->addItem(name);
    }
}

// Finds records by name and rewrites the labels. The loop does not stop at a match, so among
// records of one name with presets the last one's texts remain, which is the record Apply picks
// too. A name that matches nothing leaves the labels alone.
void DeviceDetectionDialog::CurrentDeviceChanged(const QString& deviceName)
{
    const std::string name = deviceName.toStdString();
    for (const Device& device : m_devices) {
        if (device.displayName != name)
            continue;
        const Conf::IPresetPtr preset = GetDevicePreset(device);
        if (!preset)
            continue;
        SetDeviceName(device.displayName);
        SetPresetParams(FillPresetParams(preset));
        SetPresetName(m_presetStorage->LocalizedName(preset));
    }
}

// Returns null, with a warning in the log, both for an unknown preset and for a missing storage.
// Callers that got a preset may therefore use m_presetStorage without testing it.
Conf::IPresetPtr DeviceDetectionDialog::GetDevicePreset(const Device& device) const
{
    Conf::IPresetPtr preset = m_presetStorage ? m_presetStorage->GetPreset(device.presetID) : nullptr;
    if (!preset)
        LOG(WARNING) << "PresetID " << device.presetID << " doesn't exist"
                     << " in preset storage. (DeviceName: " << device.displayName << ")";
    return preset;
}

// Sorts the preset's streams by type, lets m_creator put the audio and video streams into words,
// and joins the parts with spaces. The preset must not be null. If several streams share a type,
// the last one is described.
std::string DeviceDetectionDialog::FillPresetParams(const Conf::IPresetPtr& preset) const
{
    const QString format = QString::fromStdString(preset->GetFormatName());
    QString resolution, videoCodec, audioCodec;
    const Core::Property* video = nullptr;
    const Core::Property* audio = nullptr;
    for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
        const Core::Property& stream = preset->GetStream(i);
        const Core::Property* type = stream.FindChild(Conf::IPreset::KEY_TYPE_ID);
        // A stream without a type cannot be assigned to either part and is passed over.
        if (!type)
            continue;
        if (type->GetString() == Conf::IPreset::STREAM_TYPE_VIDEO)
            video = &stream;
        else if (type->GetString() == Conf::IPreset::STREAM_TYPE_AUDIO)
            audio = &stream;
    }
    try {
        if (audio)
            m_creator.FillAudioStreamDescription(*audio, audioCodec);
        if (video)
            m_creator.FillVideoStreamDescription(*video, videoCodec, resolution);
    } catch (const std::exception& e) {
        // A failed description costs part of the text but not the dialog: the parts filled so far
        // are still joined below.
        LOG(ERROR) << "Could not describe the preset " << preset->GetId() << ": " << boost::diagnostic_information(e);
    }
    // The text is looked up in the context of PresetItemCreator, so it shares that context's
    // translation.
    if (videoCodec.isEmpty())
        videoCodec = QCoreApplication::translate("PresetItemCreator", "No video");
    return QStringList{format, resolution, videoCodec, audioCodec}.join(' ').toStdString();
}

void DeviceDetectionDialog::Apply()
{
    // The visible page decides where the name comes from: the box when there is a choice,
    // otherwise the name SetDeviceName stored.
    const QString name = m_ui->stackedWidget->currentWidget() == m_ui->multipleDevicePage
        ? m_ui->devicesComboBox->currentText()
        : m_deviceName;
    // The record confirmed is one the dialog could show: one with a preset.
    for (const Device& device : m_devices)
        if (QString::fromStdString(device.displayName) == name && GetDevicePreset(device))
            m_device = device;
    // Emitted after m_device is settled and before accept(), so directly connected slots receive
    // the confirmed record while the dialog is still open.
    if (m_ui->dontShowCheckBox->isChecked())
        emit DontShowDeviceAgain(m_device);
    accept();
}

void DeviceDetectionDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    // The base class gets the event in each case, because it has its own work to do on changes.
    QDialog::changeEvent(event);
}

}  // namespace Tavrin
