/*
 * Edits how one item's subtitles reach the output: one track kept as it is, or a track or added
 * file drawn into the picture with a chosen look. SetItem only remembers the item; Refresh then
 * loads its settings into the widgets, and each edit goes through Changed to WriteToItem, which
 * builds the subtitle mixer settings anew. One number stands for the choice throughout: 0 is none,
 * 1 and up are the item's tracks, -1 and down are the added files. While m_loading is set, widget
 * signals caused by the code itself neither reach the observers nor write to the item.
 */
#include "Subtitles/Details/TrackEditorPanel.h"

#include "Proc/Settings/SettingsSubtitleMixer.h"
#include "Subtitles/Details/TrackNames.h"
#include "Transcoder/DataItem.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Tavrin::Converter::Subtitles::Details {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("SubtitlesTrackEditor", text); }

using Adapters::ChangeType;
using Adapters::ITrackEditorEventObserver;
using Adapters::SubtitleAlign;
using Adapters::SubtitleEncoding;

// The character sets by their iconv names, in the order of SubtitleEncoding.
struct Encoding {
    // Kept as the row's data, written to the mixer and looked up again by Refresh, so a changed
    // name would no longer match settings that hold the former one.
    const char* name;  // "" = detected
    const char* text;
};
constexpr Encoding kEncodings[] = {
    {"", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Auto")},
    {"UTF-8", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Unicode (UTF-8)")},
    {"CP1250", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Central European (Windows-1250)")},
    {"CP1251", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Cyrillic (Windows-1251)")},
    {"CP1252", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Western (Windows-1252)")},
    {"CP1256", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Arabic (Windows-1256)")},
    {"ISO-8859-2", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Central European (ISO 8859-2)")},
    {"KOI8-R", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Cyrillic (KOI8-R)")},
    {"BIG5", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Chinese Traditional (Big5)")},
    {"GB18030", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Chinese Simplified (GB 18030)")},
    {"SHIFT_JIS", QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Japanese (Shift JIS)")},
};

// In the order of SubtitleAlign.
constexpr const char* kAligns[] = {
    QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "As in the subtitles"), QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Top"),
    QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Centre"),              QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Lower edge"),
    QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Bottom left"),         QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Bottom"),
    QT_TRANSLATE_NOOP("SubtitlesTrackEditor", "Bottom right"),
};

// The looks of lines that say nothing of their own: white text, black outline.
const QColor kDefaultText(Qt::white);
const QColor kDefaultOutline(Qt::black);

// Widening the unsigned 32-bit value keeps it from going negative: opaque white, 0xFFFFFFFF,
// becomes 4294967295. Refresh can therefore take a negative number as "no colour set".
std::int64_t Argb(const QColor& c) { return static_cast<std::int64_t>(c.rgba()); }
// fromRgba keeps the alpha byte, which building the colour from a plain QRgb would drop.
QColor FromArgb(std::int64_t v) { return QColor::fromRgba(static_cast<QRgb>(v)); }

// name() gives #rrggbb, so the button shows the colour without its alpha.
void Paint(QPushButton* button, const QColor& color)
{
    button->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name()));
}

// WriteToItem hands the same mixer to every video stream, so the first one found speaks for all.
// Null means that nothing is drawn into the picture.
std::shared_ptr<Proc::SettingsSubtitleMixer> MixerOf(const DataItem& item)
{
    for (const auto& stream : item.GetVideoEditStreams())
        if (stream)
            if (auto m = std::dynamic_pointer_cast<Proc::SettingsSubtitleMixer>(stream->GetSettings(Proc::SettingsSubtitleMixer::CLASS_ID)))
                return m;
    return nullptr;
}

// suffix() is the part after the last dot, so "film.en.SRT" is tested as "srt". An empty path is
// not a file and fails.
bool IsSubtitleFile(const QString& path)
{
    const QFileInfo info(path);
    static const QStringList kinds{"srt", "ass", "ssa", "vtt"};
    return info.isFile() && info.isReadable() && kinds.contains(info.suffix().toLower());
}

}  // namespace

// Widgets are made without their texts, which Retranslate fills in at the end and again on a
// language change. The signals are connected before the first values are set, so those steps
// depend on m_loading to stay silent.
TrackEditorPanel::TrackEditorPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SubtitlesTrackEditorPanel"));
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("subtitlesTitleLabel"));
    layout->addWidget(m_title);
    m_trackLabel = new QLabel(this);
    m_trackLabel->setObjectName(QStringLiteral("subtitlesTrackLabel"));
    layout->addWidget(m_trackLabel);
    m_track = new QComboBox(this);
    m_track->setObjectName(QStringLiteral("subtitleTrackComboBox"));
    m_track->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_track);
    m_addFile = new QPushButton(this);
    m_addFile->setObjectName(QStringLiteral("addSubtitleFileButton"));
    m_addFile->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_addFile);
    m_burn = new QCheckBox(this);
    m_burn->setObjectName(QStringLiteral("burnInCheckBox"));
    m_burn->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_burn);

    // Parent of all the look controls, so that UpdateEnabled can switch them with one call.
    m_style = new QWidget(this);
    m_style->setObjectName(QStringLiteral("subtitleStyleWidget"));
    auto* grid = new QGridLayout(m_style);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    m_fontLabel = new QLabel(m_style);
    m_font = new QToolButton(m_style);
    m_font->setObjectName(QStringLiteral("subtitleFontButton"));
    m_font->setText(QStringLiteral("Aa"));
    m_textColorButton = new QPushButton(m_style);
    m_textColorButton->setObjectName(QStringLiteral("subtitleTextColorPicker"));
    m_outlineColorButton = new QPushButton(m_style);
    m_outlineColorButton->setObjectName(QStringLiteral("subtitleOutlineColorPicker"));
    for (auto* b : {m_textColorButton, m_outlineColorButton})
        b->setFixedSize(24, 24);
    auto* look = new QHBoxLayout;
    look->setSpacing(8);
    look->addWidget(m_font);
    look->addWidget(m_textColorButton);
    look->addWidget(m_outlineColorButton);
    look->addStretch(1);
    grid->addWidget(m_fontLabel, 0, 0);
    grid->addLayout(look, 0, 1);
    m_encodingLabel = new QLabel(m_style);
    m_encoding = new QComboBox(m_style);
    m_encoding->setObjectName(QStringLiteral("subtitleEncodingComboBox"));
    // The rows are blank for now but carry their encoding name as data; Retranslate pairs row i
    // with kEncodings[i], so the order must not change.
    for (const Encoding& e : kEncodings)
        m_encoding->addItem(QString(), QString::fromLatin1(e.name));
    grid->addWidget(m_encodingLabel, 1, 0);
    grid->addWidget(m_encoding, 1, 1);
    m_alignLabel = new QLabel(m_style);
    m_align = new QComboBox(m_style);
    m_align->setObjectName(QStringLiteral("subtitleAlignComboBox"));
    // One row for each SubtitleAlign value, 0 to 6. The row number itself is stored in the mixer,
    // so this count, the enum, kAligns and the limits in Refresh and Retranslate must change
    // together.
    for (int i = 0; i < 7; ++i)
        m_align->addItem(QString(), i);
    grid->addWidget(m_alignLabel, 2, 0);
    grid->addWidget(m_align, 2, 1);
    m_shiftLabel = new QLabel(m_style);
    m_shift = new QSpinBox(m_style);
    m_shift->setObjectName(QStringLiteral("subtitlePositionShiftSpinBox"));
    m_shift->setRange(-200, 200);
    grid->addWidget(m_shiftLabel, 3, 0);
    grid->addWidget(m_shift, 3, 1);
    m_syncLabel = new QLabel(m_style);
    m_sync = new QDoubleSpinBox(m_style);
    m_sync->setObjectName(QStringLiteral("subtitleSynchronizeSpinBox"));
    m_sync->setRange(-600.0, 600.0);
    m_sync->setDecimals(1);
    m_sync->setSingleStep(0.1);
    grid->addWidget(m_syncLabel, 4, 0);
    grid->addWidget(m_sync, 4, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(m_style);
    layout->addStretch(1);

    // The three choosers are kept as functions so that a caller can replace the dialogs. An empty
    // path or false means that the user cancelled.
    m_chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, Tr("Add subtitles"), QString(),
                                            Tr("Subtitle files (*.srt *.ass *.ssa *.vtt)"), nullptr, QFileDialog::DontUseNativeDialog);
    };
    // The font is both the starting value and the result, and stays untouched on cancel.
    m_chooseFont = [this](QFont& font) {
        QFontDialog dialog(font, this);
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        font = dialog.selectedFont();
        return true;
    };
    m_chooseColor = [this](QColor& color) {
        // getColor returns an invalid colour when the dialog is cancelled.
        const QColor picked = QColorDialog::getColor(color, this, QString(), QColorDialog::DontUseNativeDialog);
        if (!picked.isValid())
            return false;
        color = picked;
        return true;
    };

    connect(m_track, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Changed(); });
    connect(m_burn, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(m_addFile, &QPushButton::clicked, this, [this] { PickFile(); });
    connect(m_font, &QToolButton::clicked, this, [this] {
        // The local variable hides QWidget::font(), hence this->. Until a font has been picked the
        // dialog starts from the panel's own.
        QFont font = m_fontSet ? m_fontValue : this->font();
        bool picked = false;
        WithDialog([&] { picked = m_chooseFont(font); });
        if (!picked)
            return;
        m_fontValue = font;
        m_fontSet = true;
        // The observers are told before Changed writes to the item, so in this call the item still
        // holds its former settings; SubtitleSettingsChanged comes after the write.
        m_observers.Execute(&ITrackEditorEventObserver::OnFontChanged, font);
        Changed();
    });
    // Serves both colour buttons: the flag selects which colour, which "set" mark and which
    // observer call are used. Each connection holds its own copy of the lambda, as this local one
    // ends with the constructor.
    auto colorPicker = [this](bool text) {
        QColor color = text ? m_textColor : m_outlineColor;
        bool picked = false;
        WithDialog([&] { picked = m_chooseColor(color); });
        if (!picked)
            return;
        (text ? m_textColor : m_outlineColor) = color;
        (text ? m_textColorSet : m_outlineColorSet) = true;
        PaintColors();
        m_observers.Execute(text ? &ITrackEditorEventObserver::OnTextColorChanged : &ITrackEditorEventObserver::OnOutlineColorChanged, color);
        Changed();
    };
    connect(m_textColorButton, &QPushButton::clicked, this, [colorPicker] { colorPicker(true); });
    connect(m_outlineColorButton, &QPushButton::clicked, this, [colorPicker] { colorPicker(false); });
    connect(m_encoding, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        // Changed makes the same test, but here it must come first, or loading an item would be
        // reported to the observers as a change by the user.
        if (m_loading)
            return;
        // The row number is cast straight to the enum, which is why kEncodings has to follow its
        // order.
        m_observers.Execute(&ITrackEditorEventObserver::OnEncodingChanged, static_cast<SubtitleEncoding>(i));
        Changed();
    });
    connect(m_align, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (m_loading)
            return;
        m_observers.Execute(&ITrackEditorEventObserver::OnAlignChanged, static_cast<SubtitleAlign>(i), ChangeType::User);
        Changed();
    });
    connect(m_shift, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (m_loading)
            return;
        m_observers.Execute(&ITrackEditorEventObserver::OnPositionShiftChanged, v);
        Changed();
    });
    connect(m_sync, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double v) {
        if (m_loading)
            return;
        m_observers.Execute(&ITrackEditorEventObserver::OnSynchronizeChanged, v);
        Changed();
    });
    // FillTracks also sets which controls are enabled, and Retranslate then names the rows that
    // were added blank.
    ShowDefaults();
    FillTracks(0);
    Retranslate();
}

TrackEditorPanel::~TrackEditorPanel() = default;

void TrackEditorPanel::RegisterEventHandler(ITrackEditorEventObserver* observer) { m_observers.Add(observer); }
void TrackEditorPanel::UnregisterEventHandler(ITrackEditorEventObserver* observer) { m_observers.Remove(observer); }

// The argument says whether the controls may be used: false when a dialog opens, true once it has
// closed. This handler and the next may be left empty.
void TrackEditorPanel::SetDisablePlayerControlPanelHandler(std::function<void(bool)> handler) { m_disablePlayer = std::move(handler); }
void TrackEditorPanel::SetDisableEditorHandler(std::function<void(bool)> handler) { m_disableEditor = std::move(handler); }
// This chooser and the two below are called without a test, so they must not be given an empty
// function.
void TrackEditorPanel::SetFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
void TrackEditorPanel::SetFontChooser(std::function<bool(QFont&)> chooser) { m_chooseFont = std::move(chooser); }
void TrackEditorPanel::SetColorChooser(std::function<bool(QColor&)> chooser) { m_chooseColor = std::move(chooser); }

// run is called in place and has finished on return, so the callers' lambdas may capture locals by
// reference and read the result right after.
void TrackEditorPanel::WithDialog(const std::function<void()>& run)
{
    // The player and the editor's buttons wait while a dialog of the panel is open.
    if (m_disablePlayer)
        m_disablePlayer(false);
    if (m_disableEditor)
        m_disableEditor(false);
    run();
    if (m_disablePlayer)
        m_disablePlayer(true);
    if (m_disableEditor)
        m_disableEditor(true);
}

// Added files belong to one item and are dropped when the uid changes; setting the same item again
// keeps them. No item counts as uid 0. The widgets do not change until Refresh is called.
void TrackEditorPanel::SetItem(const std::shared_ptr<DataItem>& item)
{
    const std::uint32_t uid = item ? item->GetUid() : 0;
    if (uid != m_uid)
        m_files.clear();
    m_uid = uid;
    m_item = item;
}

void TrackEditorPanel::ShowDefaults()
{
    // The former value is put back at the end instead of false, because Refresh and Reset call
    // this in the middle of their own loading and must stay silent afterwards.
    const bool loading = m_loading;
    m_loading = true;
    m_burn->setChecked(false);
    // With these marks off, WriteToItem leaves font and colours out of the mixer; the values below
    // are only what the panel shows.
    m_fontSet = m_textColorSet = m_outlineColorSet = false;
    m_fontValue = QFont();
    m_textColor = kDefaultText;
    m_outlineColor = kDefaultOutline;
    m_encoding->setCurrentIndex(0);
    m_align->setCurrentIndex(0);
    m_shift->setValue(0);
    m_sync->setValue(0);
    PaintColors();
    m_loading = loading;
}

void TrackEditorPanel::PaintColors()
{
    Paint(m_textColorButton, m_textColor);
    Paint(m_outlineColorButton, m_outlineColor);
}

// Rebuilds the list with the choice number as each row's data: two tracks and one added file give
// 0, 1, 2, -1, so choice -1 selects row 3. It only shows the choice; storing it is left to the
// caller.
void TrackEditorPanel::FillTracks(int choice)
{
    const bool loading = m_loading;
    m_loading = true;
    m_track->clear();
    m_track->addItem(Tr("No subtitles"), 0);
    const auto item = m_item.lock();
    const auto tracks = item ? item->GetSubtitleStreamsInfo() : std::vector<ModelStreamInfo>{};
    for (std::size_t i = 0; i < tracks.size(); ++i)
        m_track->addItem(SubtitleTrackName(tracks[i], i), static_cast<int>(i + 1));
    for (std::size_t i = 0; i < m_files.size(); ++i)
        m_track->addItem(QFileInfo(m_files[i]).fileName(), -static_cast<int>(i + 1));
    // A choice that no longer exists, such as track 3 of an item with two, falls back to "No
    // subtitles".
    const int row = m_track->findData(choice);
    m_track->setCurrentIndex(row < 0 ? 0 : row);
    m_loading = loading;
    UpdateEnabled();
}

// Derives the state of the controls from the chosen row and the burn box, so both must be set
// before it is called.
void TrackEditorPanel::UpdateEnabled()
{
    const int choice = m_track->currentData().toInt();
    // An added file only becomes part of the output drawn into the picture.
    const bool file = choice < 0;
    if (file && !m_burn->isChecked()) {
        // Without the block, the tick would raise toggled and lead through Changed back into this
        // method and into a write.
        const QSignalBlocker block(m_burn);
        m_burn->setChecked(true);
    }
    // Only a track leaves the user a say: a file is always drawn in, and with no subtitles there
    // is nothing to draw.
    m_burn->setEnabled(choice > 0);
    m_style->setEnabled(choice != 0 && m_burn->isChecked());
}

// Loads the item into the widgets without writing back. A mixer is asked first, since WriteToItem
// sets the manager to 0 for a burnt-in choice and the manager alone would show "No subtitles".
void TrackEditorPanel::Refresh()
{
    const auto item = m_item.lock();
    m_loading = true;
    // Starting from the defaults keeps values of the item shown before from staying where this one
    // sets nothing.
    ShowDefaults();
    int choice = 0;
    if (item) {
        if (const auto mixer = MixerOf(*item)) {
            if (!mixer->GetFilePath().empty()) {
                const QString path = QString::fromStdString(mixer->GetFilePath());
                // The stored file may be missing from m_files, which SetItem empties for another
                // item, so it is added again. The first file becomes choice -1, the second -2.
                auto it = std::find(m_files.begin(), m_files.end(), path);
                if (it == m_files.end())
                    it = m_files.insert(m_files.end(), path);
                choice = -static_cast<int>(it - m_files.begin() + 1);
            } else {
                // The mixer counts streams from 0 and the choice from 1, so stream 0 is choice 1.
                choice = mixer->GetStreamIndex() + 1;
            }
            m_burn->setChecked(true);
            // A name or a size alone is enough to count as a set font; without a size, QFont's
            // default size stays.
            if (!mixer->GetFontName().empty() || mixer->GetFontSize() > 0) {
                m_fontSet = true;
                m_fontValue = QFont(QString::fromStdString(mixer->GetFontName()));
                if (mixer->GetFontSize() > 0)
                    m_fontValue.setPointSize(mixer->GetFontSize());
            }
            if (mixer->GetTextColor() >= 0) {
                m_textColorSet = true;
                m_textColor = FromArgb(mixer->GetTextColor());
            }
            if (mixer->GetOutlineColor() >= 0) {
                m_outlineColorSet = true;
                m_outlineColor = FromArgb(mixer->GetOutlineColor());
            }
            const int encoding = m_encoding->findData(QString::fromStdString(mixer->GetEncoding()));
            m_encoding->setCurrentIndex(encoding < 0 ? 0 : encoding);
            // A value outside the rows is shown as 0, "As in the subtitles".
            m_align->setCurrentIndex(mixer->GetAlign() >= 0 && mixer->GetAlign() <= 6 ? mixer->GetAlign() : 0);
            m_shift->setValue(mixer->GetPositionShift());
            // The mixer holds microseconds and the box shows seconds: 1500000 becomes 1.5.
            m_sync->setValue(static_cast<double>(mixer->GetTimeShift()) / 1e6);
            PaintColors();
        } else if (const auto* manager = item->GetSubtitlesManager()) {
            choice = static_cast<int>(manager->GetCurrentIndexChecked());
        }
    }
    // Comes after the burn box is set, because UpdateEnabled, called from there, reads it to
    // enable the look controls.
    FillTracks(choice);
    m_loading = false;
}

void TrackEditorPanel::Changed()
{
    if (m_loading)
        return;
    UpdateEnabled();
    WriteToItem();
}

// Replaces the item's subtitle settings with what the widgets show. It does not look at m_loading,
// so Reset and AddSubtitleFile can call it directly after their silent changes.
void TrackEditorPanel::WriteToItem()
{
    const auto item = m_item.lock();
    if (!item)
        return;
    const int choice = m_track->currentData().toInt();
    // A file is burnt in whatever the box says, a track only when the box is ticked.
    const bool burn = choice < 0 || (choice > 0 && m_burn->isChecked());
    const auto streams = item->GetVideoEditStreams();
    // The former mixer goes from every stream first, so unticking the box or choosing none needs
    // no step of its own to undo burning.
    for (const auto& stream : streams)
        if (stream)
            stream->RemoveSettings(Proc::SettingsSubtitleMixer::CLASS_ID);
    // The track to keep as a separate one. It stays 0 when a mixer is written, so the same lines
    // are not both drawn and kept. With no video streams to draw on, a chosen track is kept even
    // if the box is ticked.
    std::uint32_t kept = 0;
    if (burn && !streams.empty()) {
        auto mixer = std::make_shared<Proc::SettingsSubtitleMixer>();
        // Turns the choice back into a position: -2 is m_files[1], and track choice 2 is stream
        // index 1.
        if (choice < 0 && static_cast<std::size_t>(-choice) <= m_files.size())
            mixer->SetFilePath(m_files[static_cast<std::size_t>(-choice - 1)].toStdString());
        else
            mixer->SetStreamIndex(choice - 1);
        mixer->SetEncoding(m_encoding->currentData().toString().toStdString());
        if (m_fontSet) {
            mixer->SetFontName(m_fontValue.family().toStdString());
            // pointSize() is -1 for a font sized in pixels; 0 is stored then, which Refresh reads
            // as no size.
            mixer->SetFontSize(m_fontValue.pointSize() > 0 ? m_fontValue.pointSize() : 0);
        }
        // Only a picked colour is written, not the default that the button shows.
        if (m_textColorSet)
            mixer->SetTextColor(Argb(m_textColor));
        if (m_outlineColorSet)
            mixer->SetOutlineColor(Argb(m_outlineColor));
        mixer->SetAlign(m_align->currentIndex());
        mixer->SetPositionShift(m_shift->value());
        // Rounded, not cut off, because tenths have no exact binary form and a product just below
        // the whole number would lose a microsecond; 1.1 s gives 1100000.
        mixer->SetTimeShift(static_cast<std::int64_t>(std::llround(m_sync->value() * 1e6)));
        for (const auto& stream : streams)
            if (stream)
                stream->AddSettings(mixer);
    } else if (choice > 0) {
        kept = static_cast<std::uint32_t>(choice);
    }
    // The output settings are taken over only if there is a manager and it accepts the track
    // number.
    if (auto* manager = item->GetSubtitlesManager(); manager && manager->SetStreamChecked(kept))
        item->UpdateSubtitlesSettings();
    emit SubtitleSettingsChanged(item->GetUid());
}

// Puts the widgets back to their defaults and writes that to the item, which removes the mixer and
// sets the kept track to 0. Files added earlier stay in the list.
void TrackEditorPanel::Reset()
{
    m_loading = true;
    ShowDefaults();
    FillTracks(0);
    m_loading = false;
    WriteToItem();
}

// A path already in the list is selected again instead of being added twice. Selecting a file also
// ticks the burn box, through FillTracks and UpdateEnabled.
bool TrackEditorPanel::AddSubtitleFile(const QString& path)
{
    if (!IsSubtitleFile(path))
        return false;
    auto it = std::find(m_files.begin(), m_files.end(), path);
    if (it == m_files.end())
        it = m_files.insert(m_files.end(), path);
    FillTracks(-static_cast<int>(it - m_files.begin() + 1));
    // Needed because FillTracks works with the signals muted, so the new selection does not reach
    // the item by itself.
    WriteToItem();
    return true;
}

void TrackEditorPanel::PickFile()
{
    QString path;
    WithDialog([&] { path = m_chooseFile(); });
    if (!path.isEmpty())
        AddSubtitleFile(path);
}

// Only changes texts. Setting a row's text leaves the current index alone, so nothing is written
// to the item.
void TrackEditorPanel::Retranslate()
{
    m_title->setText(Tr("Subtitles"));
    m_trackLabel->setText(Tr("Subtitle track"));
    m_addFile->setText(Tr("Add subtitle file..."));
    m_burn->setText(Tr("Burn into the video"));
    m_burn->setToolTip(Tr("Draw the subtitles into the picture instead of keeping them as a track that players can turn off."));
    m_fontLabel->setText(Tr("Look"));
    m_font->setToolTip(Tr("Font"));
    m_textColorButton->setToolTip(Tr("Text color"));
    m_outlineColorButton->setToolTip(Tr("Outline color"));
    m_encodingLabel->setText(Tr("Encoding"));
    for (int i = 0; i < m_encoding->count() && i < static_cast<int>(std::size(kEncodings)); ++i)
        m_encoding->setItemText(i, Tr(kEncodings[i].text));
    m_alignLabel->setText(Tr("Position"));
    for (int i = 0; i < m_align->count() && i < 7; ++i)
        m_align->setItemText(i, Tr(kAligns[i]));
    m_shiftLabel->setText(Tr("Raise by"));
    m_shift->setSuffix(Tr(" px"));
    m_syncLabel->setText(Tr("Delay"));
    m_sync->setSuffix(Tr(" s"));
    // Row 0 is the panel's own text; the track and file rows keep their names until the next
    // FillTracks.
    if (m_track->count() > 0)
        m_track->setItemText(0, Tr("No subtitles"));
}

// Qt sends LanguageChange to widgets when a translator is installed or removed, which is when the
// texts are fetched again.
void TrackEditorPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

}  // namespace Tavrin::Converter::Subtitles::Details
