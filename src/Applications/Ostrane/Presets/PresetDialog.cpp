/*
 * Lets the user derive a new preset from an existing one. LoadPreset turns the chosen preset's
 * tree into a PresetChoice and puts it into the fields; accept goes the other way, reading the
 * fields through CurrentChoice, building a new tree on the base preset's and adding it to the
 * storage. In between, choices narrow in one direction: the container sets the codecs, a codec
 * sets the rate modes and audio lists, and the rate mode sets which field is enabled. The combo
 * boxes carry their values as item data, and their texts are for display.
 */
#include "src/Applications/Ostrane/Presets/PresetDialog.h"

#include "Conf/Preset.h"
#include "src/Applications/Ostrane/Presets/Details/PresetChoice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace Tavrin::Gui {
namespace {

using Details::PresetChoice;
using Details::RateMode;

// For display, also of container names. The id itself is kept as item data, because the upper-case
// text is not used to look anything up.
QString CodecText(const std::string& id) { return QString::fromStdString(id).toUpper(); }

// Selects the entry holding value; adds it (with its text) when the list lacks it.
void Select(QComboBox* box, const QVariant& value, const QString& text)
{
    int index = box->findData(value);
    // A preset may use a size such as 1600 × 900 that the fixed list lacks. The added entry stays
    // in the box and can be chosen again later.
    if (index < 0) {
        box->addItem(text, value);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// Rebuilds the list for a codec with or without a quality mode. The mode chosen before is kept if
// it is still offered, otherwise the first entry, Automatic, is selected.
void FillRateModes(QComboBox* box, bool quality)
{
    // Read before clear(), which drops the selection and its data.
    const QVariant kept = box->currentData();
    box->clear();
    box->addItem(PresetDialog::tr("Automatic"), static_cast<int>(RateMode::Automatic));
    box->addItem(PresetDialog::tr("Constant bitrate"), static_cast<int>(RateMode::Bitrate));
    if (quality)
        box->addItem(PresetDialog::tr("Constant quality"), static_cast<int>(RateMode::Quality));
    const int index = box->findData(kept);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

// A box without a selection has no data and yields the mode whose number is 0.
RateMode ModeOf(const QComboBox* box) { return static_cast<RateMode>(box->currentData().toInt()); }

}  // namespace

// The presets are the possible bases; current selects one of them and supplies the initial name.
// The storage must be present when there are presets or a current one, since it gives their names.
// Signals are connected after the fixed lists are filled, and the first load comes last.
PresetDialog::PresetDialog(std::shared_ptr<App::ISettingsManager> settings, ClientAPI::PresetStoragePtr storage,
                           std::vector<Conf::IPresetPtr> presets, Conf::IPresetPtr current, bool readOnly,
                           QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)), m_storage(std::move(storage)), m_presets(std::move(presets))
{
    setObjectName("PresetDialog");
    setWindowTitle(tr("Customize preset"));
    m_presetBox = new QComboBox(this);
    m_presetBox->setObjectName("presetBox");
    int currentIndex = 0;
    for (std::size_t i = 0; i < m_presets.size(); ++i) {
        // An entry's position is also its index in m_presets, which LoadPreset and accept rely on,
        // so the box must keep this order.
        m_presetBox->addItem(QString::fromStdString(m_storage->LocalizedName(m_presets[i])));
        // Compared by id, so current may be a different object from the one in the list. Without a
        // match the first preset is selected.
        if (current && m_presets[i]->GetId() == current->GetId())
            currentIndex = static_cast<int>(i);
    }
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("presetNameEdit");
    // The read-only flag locks just the name; the other fields can still be edited.
    m_nameEdit->setReadOnly(readOnly);
    if (current)
        m_nameEdit->setText(QString::fromStdString(m_storage->LocalizedName(current)));

    m_containerBox = new QComboBox(this);
    m_containerBox->setObjectName("containerBox");
    for (const std::string& c : Details::OutputContainers())
        m_containerBox->addItem(CodecText(c), QString::fromStdString(c));

    m_videoGroup = new QGroupBox(tr("Video"), this);
    m_videoGroup->setObjectName("videoGroup");
    m_videoCodecBox = new QComboBox(m_videoGroup);
    m_videoCodecBox->setObjectName("videoCodecBox");
    m_resolutionBox = new QComboBox(m_videoGroup);
    m_resolutionBox->setObjectName("resolutionBox");
    // A default QSize is invalid and stands for "no change" here; CurrentChoice turns it into 0 x
    // 0.
    m_resolutionBox->addItem(tr("Same as source"), QSize());
    for (const QSize& s : {QSize(3840, 2160), QSize(1920, 1080), QSize(1280, 720), QSize(854, 480), QSize(640, 360), QSize(320, 240)})
        m_resolutionBox->addItem(QStringLiteral("%1 × %2").arg(s.width()).arg(s.height()), s);
    m_frameRateBox = new QComboBox(m_videoGroup);
    m_frameRateBox->setObjectName("frameRateBox");
    // Frame rates are stored as a QSize with the numerator as width and the denominator as height.
    // This keeps 30000/1001 exact while four significant digits show it as 29.97.
    m_frameRateBox->addItem(tr("Same as source"), QSize());
    for (const QSize& r : {QSize(60, 1), QSize(50, 1), QSize(30, 1), QSize(30000, 1001), QSize(25, 1), QSize(24, 1), QSize(15, 1)})
        m_frameRateBox->addItem(QString::number(static_cast<double>(r.width()) / r.height(), 'g', 4), r);
    m_videoRateBox = new QComboBox(m_videoGroup);
    m_videoRateBox->setObjectName("videoRateBox");
    m_videoBitrateSpin = new QSpinBox(m_videoGroup);
    m_videoBitrateSpin->setObjectName("videoBitrateSpin");
    // In kbit/s, whereas PresetChoice counts in bit/s; LoadPreset divides by 1000 and
    // CurrentChoice multiplies.
    m_videoBitrateSpin->setRange(100, 65000);
    m_videoBitrateSpin->setSingleStep(100);
    m_videoBitrateSpin->setSuffix(tr(" kbit/s"));
    m_videoBitrateSpin->setValue(2000);
    m_videoQualitySpin = new QSpinBox(m_videoGroup);
    m_videoQualitySpin->setObjectName("videoQualitySpin");
    m_videoQualitySpin->setRange(1, 100);
    m_videoQualitySpin->setValue(50);
    auto* videoForm = new QFormLayout(m_videoGroup);
    videoForm->addRow(tr("Codec:"), m_videoCodecBox);
    videoForm->addRow(tr("Resolution:"), m_resolutionBox);
    videoForm->addRow(tr("Frame rate:"), m_frameRateBox);
    videoForm->addRow(tr("Rate control:"), m_videoRateBox);
    videoForm->addRow(tr("Bitrate:"), m_videoBitrateSpin);
    videoForm->addRow(tr("Quality:"), m_videoQualitySpin);

    m_audioGroup = new QGroupBox(tr("Audio"), this);
    m_audioGroup->setObjectName("audioGroup");
    m_audioCodecBox = new QComboBox(m_audioGroup);
    m_audioCodecBox->setObjectName("audioCodecBox");
    m_audioRateBox = new QComboBox(m_audioGroup);
    m_audioRateBox->setObjectName("audioRateBox");
    m_audioBitrateBox = new QComboBox(m_audioGroup);
    m_audioBitrateBox->setObjectName("audioBitrateBox");
    m_audioQualitySpin = new QSpinBox(m_audioGroup);
    m_audioQualitySpin->setObjectName("audioQualitySpin");
    m_audioQualitySpin->setRange(1, 100);
    m_audioQualitySpin->setValue(50);
    m_sampleRateBox = new QComboBox(m_audioGroup);
    m_sampleRateBox->setObjectName("sampleRateBox");
    m_channelsBox = new QComboBox(m_audioGroup);
    m_channelsBox->setObjectName("channelsBox");
    m_channelsBox->addItem(tr("Same as source"), 0);
    m_channelsBox->addItem(tr("Mono"), 1);
    m_channelsBox->addItem(tr("Stereo"), 2);
    auto* audioForm = new QFormLayout(m_audioGroup);
    audioForm->addRow(tr("Codec:"), m_audioCodecBox);
    audioForm->addRow(tr("Rate control:"), m_audioRateBox);
    audioForm->addRow(tr("Bitrate:"), m_audioBitrateBox);
    audioForm->addRow(tr("Quality:"), m_audioQualitySpin);
    audioForm->addRow(tr("Sample rate:"), m_sampleRateBox);
    audioForm->addRow(tr("Channels:"), m_channelsBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &PresetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PresetDialog::reject);
    // Presets and containers do not change after construction, so following the name's edits is
    // enough. Codecs are not looked at here; accept checks them.
    auto updateOk = [this] {
        m_okButton->setEnabled(!m_nameEdit->text().trimmed().isEmpty() && !m_presets.empty() && m_containerBox->count() > 0);
    };
    connect(m_nameEdit, &QLineEdit::textChanged, this, updateOk);

    auto* top = new QFormLayout;
    top->addRow(tr("Based on:"), m_presetBox);
    top->addRow(tr("Name:"), m_nameEdit);
    top->addRow(tr("Container:"), m_containerBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_videoGroup);
    layout->addWidget(m_audioGroup);
    layout->addWidget(buttons);

    // Connected this late on purpose of order: adding the first entry to an empty combo box
    // changes its index, which would call these slots before all fields exist.
    connect(m_presetBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &PresetDialog::LoadPreset);
    connect(m_containerBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &PresetDialog::FillCodecs);
    // Whether quality can be offered depends on the codec, so its modes are rebuilt first.
    // FillCodecs blocks this signal while it refills the box and does the same work itself.
    connect(m_videoCodecBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        FillRateModes(m_videoRateBox, Details::HasQualityMode(m_videoCodecBox->currentData().toString().toStdString()));
        UpdateRateFields();
    });
    connect(m_audioCodecBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &PresetDialog::FillAudioLists);
    connect(m_videoRateBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &PresetDialog::UpdateRateFields);
    connect(m_audioRateBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &PresetDialog::UpdateRateFields);

    m_presetBox->setCurrentIndex(currentIndex);
    // Called directly because setCurrentIndex emits nothing when the index stays the same, as it
    // does for the first preset. For another index this is a second load with the same outcome.
    LoadPreset(currentIndex);
    updateOk();
}

PresetDialog::~PresetDialog() = default;

// Read in accept, so it has to be set before the dialog is confirmed.
void PresetDialog::SetTagList(const std::vector<std::string>& tags) { m_tags = tags; }

// Fills from the outside in: container, codecs, then what depends on the codec, because each step
// rebuilds the lists of the next. The name field is left alone, so a typed name survives a change
// of base.
void PresetDialog::LoadPreset(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_presets.size())
        return;
    const PresetChoice choice = Details::ChoiceOf(m_presets[static_cast<std::size_t>(index)]->GetRoot());
    const int container = m_containerBox->findData(QString::fromStdString(choice.container));
    // A container that is not in the list leaves the present one selected.
    if (container >= 0)
        m_containerBox->setCurrentIndex(container);
    // If the container was already selected no signal came, so the codec lists are refreshed here
    // in any case.
    FillCodecs();
    if (!choice.videoCodec.empty()) {
        if (const int i = m_videoCodecBox->findData(QString::fromStdString(choice.videoCodec)); i >= 0)
            m_videoCodecBox->setCurrentIndex(i);
        // Without a full size the box goes back to entry 0, "Same as source", so that the previous
        // preset's size does not remain.
        if (choice.width > 0 && choice.height > 0)
            Select(m_resolutionBox, QSize(choice.width, choice.height),
                   QStringLiteral("%1 × %2").arg(choice.width).arg(choice.height));
        else
            m_resolutionBox->setCurrentIndex(0);
        // Numerator and denominator are compared as a pair: 25/1 finds the listed entry, while
        // 50/2 is added as one of its own.
        if (choice.frameRateNum > 0 && choice.frameRateDen > 0)
            Select(m_frameRateBox, QSize(choice.frameRateNum, choice.frameRateDen),
                   QString::number(static_cast<double>(choice.frameRateNum) / choice.frameRateDen, 'g', 4));
        else
            m_frameRateBox->setCurrentIndex(0);
        // Has to follow the codec selection, which rebuilds the modes. A mode the codec does not
        // offer leaves the selection as it is.
        if (const int i = m_videoRateBox->findData(static_cast<int>(choice.videoRate)); i >= 0)
            m_videoRateBox->setCurrentIndex(i);
        // 2500000 bit/s becomes 2500; the spin box limits the value to 100 to 65000. A bitrate of
        // 0 means none is given and keeps the field's value.
        if (choice.videoBitrate > 0)
            m_videoBitrateSpin->setValue(static_cast<int>(choice.videoBitrate / 1000));
        m_videoQualitySpin->setValue(choice.videoQuality);
    }
    if (!choice.audioCodec.empty()) {
        if (const int i = m_audioCodecBox->findData(QString::fromStdString(choice.audioCodec)); i >= 0)
            m_audioCodecBox->setCurrentIndex(i);
        // Covers the case where the codec was already selected and no signal rebuilt the lists;
        // the selections below need them in place.
        FillAudioLists();
        if (const int i = m_audioRateBox->findData(static_cast<int>(choice.audioRate)); i >= 0)
            m_audioRateBox->setCurrentIndex(i);
        // Unlike sizes, a bitrate missing from the codec's list is not added, and the one chosen
        // by FillAudioLists stays.
        if (choice.audioBitrate > 0)
            if (const int i = m_audioBitrateBox->findData(QVariant::fromValue<qlonglong>(choice.audioBitrate)); i >= 0)
                m_audioBitrateBox->setCurrentIndex(i);
        m_audioQualitySpin->setValue(choice.audioQuality);
        if (const int i = m_sampleRateBox->findData(QVariant::fromValue<qlonglong>(choice.sampleRate)); i >= 0)
            m_sampleRateBox->setCurrentIndex(i);
        // A count that is not listed, such as 6, gives -1 from findData and so ends at entry 0,
        // "Same as source".
        m_channelsBox->setCurrentIndex(std::max(0, m_channelsBox->findData(choice.channels)));
    }
    UpdateRateFields();
}

// Runs when the container changes and from LoadPreset. A codec chosen before is kept if the new
// container offers it too; otherwise the first one is taken. The lists that depend on the codecs
// are rebuilt at the end.
void PresetDialog::FillCodecs()
{
    const std::string container = m_containerBox->currentData().toString().toStdString();
    auto refill = [&](QComboBox* box, const std::string& type) {
        const QVariant kept = box->currentData();
        // Clearing and filling would otherwise run the codec slots on half-filled lists; the calls
        // at the end of the method replace them with one pass.
        const QSignalBlocker block(box);
        box->clear();
        for (const std::string& id : container.empty() ? std::vector<std::string>{} : Details::EncodableCodecs(container, type))
            box->addItem(CodecText(id), QString::fromStdString(id));
        const int index = box->findData(kept);
        box->setCurrentIndex(index < 0 ? 0 : index);
    };
    const bool audioOnly = Details::IsAudioOnlyContainer(container);
    if (audioOnly) {
        // Emptied as well as hidden: CurrentChoice reads the box even when it is invisible, and an
        // empty one gives an empty video codec.
        const QSignalBlocker block(m_videoCodecBox);
        m_videoCodecBox->clear();
    } else {
        refill(m_videoCodecBox, Conf::IPreset::STREAM_TYPE_VIDEO);
    }
    refill(m_audioCodecBox, Conf::IPreset::STREAM_TYPE_AUDIO);
    m_videoGroup->setVisible(!audioOnly);
    // Hiding is for audio-only containers. A container that takes video but got no codecs keeps
    // its group visible and disabled.
    m_videoGroup->setEnabled(m_videoCodecBox->count() > 0);
    m_audioGroup->setEnabled(m_audioCodecBox->count() > 0);
    FillRateModes(m_videoRateBox, Details::HasQualityMode(m_videoCodecBox->currentData().toString().toStdString()));
    FillAudioLists();
}

// Rebuilds what depends on the audio codec and tries to keep the bitrate and sample rate chosen
// before. Without a codec both lists stay empty.
void PresetDialog::FillAudioLists()
{
    const std::string codec = m_audioCodecBox->currentData().toString().toStdString();
    FillRateModes(m_audioRateBox, !codec.empty() && Details::HasQualityMode(codec));
    const QVariant bitrate = m_audioBitrateBox->currentData();
    m_audioBitrateBox->clear();
    const QVariant rate = m_sampleRateBox->currentData();
    m_sampleRateBox->clear();
    if (!codec.empty()) {
        for (const std::int64_t b : Details::AudioBitrates(codec))
            m_audioBitrateBox->addItem(tr("%1 kbit/s").arg(b / 1000), QVariant::fromValue<qlonglong>(b));
        m_sampleRateBox->addItem(tr("Same as source"), QVariant::fromValue<qlonglong>(0));
        for (const std::int64_t r : Details::SampleRates(codec))
            m_sampleRateBox->addItem(tr("%1 Hz").arg(r), QVariant::fromValue<qlonglong>(r));
    }
    // The earlier bitrate comes first, then 128 kbit/s, then the first entry. Going from 320000 to
    // a codec without it selects 128000 if that is listed.
    const int b = m_audioBitrateBox->findData(bitrate);
    const int fallback = m_audioBitrateBox->findData(QVariant::fromValue<qlonglong>(128000));
    m_audioBitrateBox->setCurrentIndex(b >= 0 ? b : std::max(0, fallback));
    // A sample rate the new codec lacks falls back to entry 0, "Same as source".
    m_sampleRateBox->setCurrentIndex(std::max(0, m_sampleRateBox->findData(rate)));
    UpdateRateFields();
}

// For both streams at most one of bitrate and quality is enabled, and with Automatic neither.
// Disabled fields keep their values and still go into CurrentChoice, so the rate mode has to be
// consulted along with them.
void PresetDialog::UpdateRateFields()
{
    m_videoBitrateSpin->setEnabled(ModeOf(m_videoRateBox) == RateMode::Bitrate);
    m_videoQualitySpin->setEnabled(ModeOf(m_videoRateBox) == RateMode::Quality);
    m_audioBitrateBox->setEnabled(ModeOf(m_audioRateBox) == RateMode::Bitrate);
    m_audioQualitySpin->setEnabled(ModeOf(m_audioRateBox) == RateMode::Quality);
}

// The counterpart of LoadPreset: 0 stands for "Same as source" in size, frame rate, sample rate
// and channels, and an empty codec means the stream has none selected.
Details::PresetChoice PresetDialog::CurrentChoice() const
{
    PresetChoice choice;
    choice.container = m_containerBox->currentData().toString().toStdString();
    choice.videoCodec = m_videoCodecBox->currentData().toString().toStdString();
    const QSize size = m_resolutionBox->currentData().toSize();
    choice.width = size.isValid() ? size.width() : 0;
    choice.height = size.isValid() ? size.height() : 0;
    const QSize fps = m_frameRateBox->currentData().toSize();
    choice.frameRateNum = fps.isValid() ? fps.width() : 0;
    // The denominator is 1 and not 0 for an unset rate, so the pair reads 0/1 and remains a valid
    // fraction.
    choice.frameRateDen = fps.isValid() ? fps.height() : 1;
    choice.videoRate = ModeOf(m_videoRateBox);
    choice.videoBitrate = std::int64_t{m_videoBitrateSpin->value()} * 1000;
    choice.videoQuality = m_videoQualitySpin->value();
    choice.audioCodec = m_audioCodecBox->currentData().toString().toStdString();
    choice.audioRate = ModeOf(m_audioRateBox);
    choice.audioBitrate = m_audioBitrateBox->currentData().toLongLong();
    choice.audioQuality = m_audioQualitySpin->value();
    choice.sampleRate = m_sampleRateBox->currentData().toLongLong();
    choice.channels = m_channelsBox->currentData().toInt();
    return choice;
}

// Each early return leaves the dialog open, because only QDialog::accept at the end closes it;
// nothing has been stored by then.
void PresetDialog::accept()
{
    const int index = m_presetBox->currentIndex();
    const QString name = m_nameEdit->text().trimmed();
    // The index is checked here as well as in LoadPreset because it addresses m_presets below. A
    // name of spaces alone is empty after trimming.
    if (index < 0 || static_cast<std::size_t>(index) >= m_presets.size() || name.isEmpty())
        return;
    const PresetChoice choice = CurrentChoice();
    // A container with nothing this machine can encode into it makes no preset.
    if (choice.container.empty() || (choice.videoCodec.empty() && choice.audioCodec.empty()))
        return;
    Core::Property root = Details::MakePresetRoot(m_presets[static_cast<std::size_t>(index)]->GetRoot(), choice);
    // Set after the tree is built, so the typed name takes the place of any name it already had.
    root.SetChildT(Conf::IPreset::KEY_NAME, name.toStdString());
    // Without a tag list the preset keeps the tags of the one it was made from.
    if (!m_tags.empty()) {
        Core::Property tags(Conf::IPreset::KEY_TAGS, Core::Property::Type::Array);
        // The elements of the array are added with an empty key; their order is that of m_tags.
        for (const std::string& tag : m_tags)
            tags.AddChildT(std::string(), tag);
        root.SetChild(Conf::IPreset::KEY_TAGS, tags);
    }
    // The result is what the storage hands back, and it is set before the dialog closes, so it is
    // there for code reacting to the acceptance.
    m_result = m_storage->AddPreset(Conf::Preset::Create(root));
    QDialog::accept();
}

}  // namespace Tavrin::Gui
