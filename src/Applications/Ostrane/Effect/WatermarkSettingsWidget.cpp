/*
 * Puts a picture file as a watermark on the working item's video and keeps form, item and overlay
 * in step. A chosen file, a changed control or a moved frame ends in WriteRecord, which decodes
 * the picture, works out its pixel rectangle and puts a mixer on the video streams. Changes from
 * the form then go to the overlay through UpdateEffectInController; frames from the overlay arrive
 * in SettingsChanged and are not sent back. m_frame holds the place as fractions of the video
 * picture, m_path is empty while no picture is set, and m_loading marks control changes made by
 * code.
 */
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"

#include "src/Applications/Ostrane/Effect/EditedPicture.h"
#include "Conf/IFormatCodecVideo.h"
#include "Engine/FrameExtractor.h"
#include "Engine/ImageFrame.h"
#include "Proc/Settings/ImageWatermarkSettings.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/IEffectParameterChangeHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/WatermarkStatisticsHandler.h"

#include <glog/logging.h>

#include "App/Application.h"
#include "App/Settings/ISettingsManager.h"
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Tavrin {
namespace {

// The form's texts and the page's own (dialog, alert) have their own contexts.
QString WatermarkFormText(const char* text) { return QCoreApplication::translate("WatermarkSettingsWidget", text); }
QString WatermarkPageText(const char* text) { return QCoreApplication::translate("Tavrin::WatermarkSettingsWidget", text); }

// A folder that is gone (no Pictures folder, a remembered one since removed) would land in the
// dialog's file-name box as a name: the dialog opens on its nearest existing parent instead.
QString NearestExistingFolder(const QString& folder)
{
    // The path is made absolute first, so that walking up the parents must end at a root.
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // If only /a exists, /a/b/c goes to /a/b and then to /a, which is returned.
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        // A root is its own parent. If even that is no folder, such as a drive that is gone, the
        // loop would never end without this exit.
        if (parent == path)
            return QDir::homePath();
        path = parent;
    }
    return path;
}

// The width in pixels to which ShowPath shortens the displayed path.
constexpr int kWatermarkPathWidth = 218;

// Frames that went through the picture's pixels and back differ in the last digits only.
bool SameWatermarkFrame(const QRectF& a, const QRectF& b)
{
    // The values are fractions of the picture, so this tolerance is far below one pixel: on a
    // width of 1920 it is about 0.002 pixels.
    constexpr double e = 1e-6;
    return std::abs(a.x() - b.x()) < e && std::abs(a.y() - b.y()) < e && std::abs(a.width() - b.width()) < e
        && std::abs(a.height() - b.height()) < e;
}

}  // namespace

// Builds the form under page and fills every pointer of the struct. The transparency controls and
// the check box start disabled, since they have nothing to act on until a picture is chosen.
void Ui_WatermarkSettingsWidget::SetupUi(QWidget* page)
{
    // A name that the page already has is kept, so style rules bound to it go on matching.
    if (page->objectName().isEmpty())
        page->setObjectName("WatermarkSettingsWidget");
    auto* layout = new QVBoxLayout(page);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMaximumSize);

    auto* pathFrame = new GUI::MFrame(page, "filpathWidget");
    auto* pathRow = new QHBoxLayout(pathFrame);
    pathRow->setObjectName("horizontalLayout_21");
    pathRow->setSpacing(0);
    pathRow->setContentsMargins(0, 0, 0, 0);
    filePathEdit = new QLineEdit(pathFrame);
    filePathEdit->setObjectName("filePathEdit");
    // The path is not typed here: the field shows a shortened text, which could not be read back
    // as a file name.
    filePathEdit->setReadOnly(true);
    filePathEdit->setAcceptDrops(false);
    filePathEdit->setMinimumSize(0, 0);
    browse = new QToolButton(pathFrame);
    browse->setObjectName("browse");
    browse->setFixedSize(24, 24);
    browse->setFocusPolicy(Qt::NoFocus);
    browse->setIcon(page->style()->standardIcon(QStyle::SP_DirOpenIcon));
    pathRow->addWidget(filePathEdit, 1);
    pathRow->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    pathRow->addWidget(browse);
    layout->addWidget(pathFrame);

    auto* transparencyFrame = new GUI::MFrame(page, "transperancyFrame");
    auto* transparencyColumn = new QVBoxLayout(transparencyFrame);
    transparencyColumn->setObjectName("horizontalLayout_23");
    transparencyColumn->setSpacing(0);
    transparencyColumn->setContentsMargins(0, 0, 0, 0);
    transparencyLabel = new QLabel(transparencyFrame);
    transparencyLabel->setObjectName("transparencyLabel");
    auto* transparencyWidget = new GUI::MFrame(transparencyFrame, "transperancyWidget");
    auto* transparencyRow = new QHBoxLayout(transparencyWidget);
    transparencyRow->setObjectName("horizontalLayout");
    transparencyRow->setSpacing(0);
    transparencyRow->setContentsMargins(0, 0, 0, 0);
    transparencySlider = new QSlider(Qt::Horizontal, transparencyWidget);
    transparencySlider->setObjectName("transparencySlider");
    transparencySlider->setRange(0, 100);
    transparencySlider->setValue(0);
    transparencySlider->setMinimumHeight(24);
    transparencySlider->setEnabled(false);
    transparencyCounter = new QSpinBox(transparencyWidget);
    transparencyCounter->setObjectName("transparencyCounter");
    transparencyCounter->setRange(0, 100);
    transparencyCounter->setMinimumSize(64, 24);
    transparencyCounter->setFocusPolicy(Qt::ClickFocus);
    transparencyCounter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    transparencyCounter->setEnabled(false);
    transparencyRow->addWidget(transparencySlider, 1);
    transparencyRow->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    transparencyRow->addWidget(transparencyCounter);
    transparencyColumn->addWidget(transparencyLabel);
    transparencyColumn->addWidget(transparencyWidget);
    layout->addWidget(transparencyFrame);

    keepAspectRatioCheckbox = new QCheckBox(page);
    keepAspectRatioCheckbox->setObjectName("keepAspectRatioCheckbox");
    keepAspectRatioCheckbox->setChecked(true);
    keepAspectRatioCheckbox->setFocusPolicy(Qt::NoFocus);
    keepAspectRatioCheckbox->setEnabled(false);
    layout->addWidget(keepAspectRatioCheckbox);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // This comes last because it sets texts on controls created all through this method.
    Retranslate();
}

void Ui_WatermarkSettingsWidget::Retranslate()
{
    filePathEdit->setPlaceholderText(WatermarkFormText("Click Browse to add an image file"));
    browse->setToolTip(WatermarkFormText("Open File"));
    transparencyLabel->setText(WatermarkFormText("Transparency"));
    keepAspectRatioCheckbox->setText(WatermarkFormText("Keep aspect ratio"));
}

WatermarkSettingsWidget::WatermarkSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent), m_ui(std::make_unique<Ui_WatermarkSettingsWidget>())
{
    // The controls must exist before anything below touches them. The connections follow later, so
    // the start values set in SetupUi trigger no write.
    m_ui->SetupUi(this);
    SetEffectClassIds({Proc::SettingsWatermarkMixer::CLASS_ID});
    m_ui->transparencySlider->setFocusPolicy(Qt::StrongFocus);
    UpdateUiState();

    connect(m_ui->browse, &QToolButton::clicked, this, &WatermarkSettingsWidget::BrowseClicked);
    // The slider holds the value and the counter mirrors it, even while loading. Setting the
    // counter moves the slider back to the value it already has, which emits nothing, so the two
    // do not loop.
    connect(m_ui->transparencySlider, &QSlider::valueChanged, this, [this](int value) {
        m_ui->transparencyCounter->setValue(value);
        if (m_loading)
            return;
        Converter::WatermarkStatisticsHandler::GetInstance().OnTransparencyChanged();
        OnParameterChanged();
    });
    // A typed value moves the slider, which does the rest.
    connect(m_ui->transparencyCounter, qOverload<int>(&QSpinBox::valueChanged), m_ui->transparencySlider, &QSlider::setValue);
    // Usually changes nothing, because valueChanged has already moved the slider and an equal
    // value emits no signal.
    connect(m_ui->transparencyCounter, &QSpinBox::editingFinished, this, [this] { m_ui->transparencySlider->setValue(m_ui->transparencyCounter->value()); });
    // Once a picture is placed, m_frame is set and WriteRecord keeps that size, so toggling
    // changes the stored flag and not the current rectangle. The flag shapes the size only when a
    // new picture gets its default place.
    connect(m_ui->keepAspectRatioCheckbox, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            OnParameterChanged();
    });
    // Return on a folder's path opens the dialog there.
    connect(m_ui->filePathEdit, &QLineEdit::returnPressed, this, [this] {
        if (!m_path.isEmpty() && QFileInfo(m_path).isDir()) {
            if (const auto settings = SettingsStore())
                settings->SetString(Tavrin::Settings::lastWatermarkPath, QFileInfo(m_path).absolutePath().toStdString());
            BrowseClicked();
        }
    });
}

WatermarkSettingsWidget::~WatermarkSettingsWidget() = default;

// A store set on the page takes precedence over the application's own. The result can be null, so
// callers test it.
std::shared_ptr<App::ISettingsManager> WatermarkSettingsWidget::SettingsStore() const
{
    return m_settings ? m_settings : App::Application::GetSettingsManager();
}

// Starts from the remembered folder, or from the Pictures folder if none is stored, and moves up
// to one that exists. An empty file name means the dialog was cancelled, and everything stays as
// it was.
void WatermarkSettingsWidget::BrowseClicked()
{
    const auto settings = SettingsStore();
    QString folder = settings ? QString::fromStdString(settings->GetString(Tavrin::Settings::lastWatermarkPath, {})) : QString();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    folder = NearestExistingFolder(folder);
    // If m_chooseFile is set, it replaces the modal dialog and gets the same start folder.
    const QString file = m_chooseFile ? m_chooseFile(folder)
                                      : QFileDialog::getOpenFileName(
                                            this, WatermarkPageText("Open File"), folder,
                                            WatermarkPageText("Images (*.BMP *.GIF *.JPG *.JPEG *.PNG *.PBM *.PGM *.PPM *.TIFF *.TIF)"));
    if (!file.isEmpty())
        SetImagePath(file);
}

// Shows the path cut off at its right end if it is too wide; the tooltip carries it in full.
// m_path itself keeps Qt's forward slashes, and only the display uses the platform's separators.
void WatermarkSettingsWidget::ShowPath()
{
    const QString path = QDir::toNativeSeparators(m_path);
    m_ui->filePathEdit->setText(m_ui->filePathEdit->fontMetrics().elidedText(path, Qt::ElideRight, kWatermarkPathWidth));
    m_ui->filePathEdit->setToolTip(path);
}

// Must run after each change of m_path, because the controls are enabled exactly when a path is
// set.
void WatermarkSettingsWidget::UpdateUiState()
{
    const bool loaded = !m_path.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->transparencySlider, m_ui->transparencyCounter, m_ui->keepAspectRatioCheckbox})
        w->setEnabled(loaded);
}

// The item is written first. If that fails, neither the overlay nor the listeners hear of a change
// that did not happen.
void WatermarkSettingsWidget::OnParameterChanged()
{
    if (WriteRecord()) {
        UpdateEffectInController();
        emit ItemChanged();
    }
}

std::string WatermarkSettingsWidget::GetEffectTag() const { return GUI_EFFECT_WATERMARK; }

// Tries the new picture and goes back to the old one if it cannot be written. WriteRecord reads
// m_path and m_frame, so both have to be replaced before the call and are saved for the way back.
void WatermarkSettingsWidget::SetImagePath(const QString& path)
{
    // The folder is remembered even when the picture is refused: the user goes on from there.
    if (const auto settings = SettingsStore())
        settings->SetString(Tavrin::Settings::lastWatermarkPath, QFileInfo(path).absolutePath().toStdString());
    const QString previous = m_path;
    const QRectF previousFrame = m_frame;
    m_path = path;
    m_frame = QRectF();  // a new picture starts at the default place
    if (!WriteRecord()) {
        // The item and the page keep the previous picture, if there was one.
        m_path = previous;
        m_frame = previousFrame;
        return;
    }
    ShowPath();
    UpdateUiState();
    // By now WriteRecord has filled m_frame with the default place, so the overlay gets a real
    // rectangle. If it answers with the same frame, SettingsChanged ignores it.
    UpdateEffectInController();
    emit ItemChanged();
    emit ChangeResetState(true);
}

// Writes the page's state to the working item's video streams. Every check comes before the first
// stream is touched, so a false result leaves the item as it was. On success m_frame is set,
// either as it was given or with the default place worked out here.
bool WatermarkSettingsWidget::WriteRecord()
{
    const auto& item = WorkingItem();
    if (!item || m_path.isEmpty())
        return false;
    const auto edited = Effects::EditedPictureOf(*item);
    if (!edited) {
        LOG(WARNING) << "No video streams info for the watermark of item " << item->GetUid();
        return false;
    }
    const Conf::FrameInfo video = *edited;
    QImage picture;
    // The file is decoded anew on each call, so even a slider step fails if the file has since
    // been removed or damaged. An exception leaves the picture null, and the next check handles
    // both cases.
    try {
        picture = Engine::DecodeImageToFrame(ioPath::from(m_path));
    } catch (const std::exception& e) {
        LOG(WARNING) << "The watermark " << m_path.toStdString() << " cannot be read: " << e.what();
    }
    // The zero test also protects the divisions by the video size further down.
    if (picture.isNull() || video.width == 0 || video.height == 0) {
        // Caught here, at the page: the item keeps its previous watermark.
        if (m_alert)
            m_alert(WatermarkPageText("Invalid watermark image"), WatermarkPageText("Invalid watermark image"));
        return false;
    }
    const int videoWidth = static_cast<int>(video.width), videoHeight = static_cast<int>(video.height);
    int width, height, x, y;
    // An empty m_frame means not placed yet. Otherwise fractions become whole pixels by
    // truncation: 0.25 of a width of 1920 gives 480.
    if (m_frame.width() > 0 && m_frame.height() > 0) {
        // Where the user put it; activation passes whole pixels of the output picture.
        width = std::max(2, static_cast<int>(m_frame.width() * videoWidth));
        height = std::max(2, static_cast<int>(m_frame.height() * videoHeight));
        // The upper limit keeps the corner at least two pixels inside the picture. The rectangle
        // itself may still reach past the right or lower edge.
        x = std::clamp(static_cast<int>(m_frame.x() * videoWidth), 0, std::max(0, videoWidth - 2));
        y = std::clamp(static_cast<int>(m_frame.y() * videoHeight), 0, std::max(0, videoHeight - 2));
    } else {
        // A quarter of the picture wide, in the lower right corner with a margin.
        width = std::max(2, videoWidth / 4);
        height = m_ui->keepAspectRatioCheckbox->isChecked() ? std::max(2, width * picture.height() / std::max(1, picture.width()))
                                           : std::max(2, videoHeight / 4);
        const int margin = videoWidth / 40;
        // A tall picture can come out higher than the video; a 100x400 one would be 1920 high on
        // 1920x1080. The negative corner is then raised to 0.
        x = std::max(0, videoWidth - width - margin);
        y = std::max(0, videoHeight - height - margin);
        // Kept as fractions, so that the next write takes the branch above and leaves the picture
        // where it is. In the example this is 0.725, 0.733, 0.25, 0.222.
        m_frame = QRectF(double(x) / videoWidth, double(y) / videoHeight, double(width) / videoWidth, double(height) / videoHeight);
    }
    auto mixer = std::make_shared<Proc::SettingsWatermarkMixer>();
    mixer->SetImage(Engine::MakeImageFrame(picture),
                    {static_cast<uint32_t>(width), static_cast<uint32_t>(height), video.aspectX, video.aspectY});
    mixer->SetPosition(x, y);
    // The position and size above are pixels of a picture of exactly this size, so it is stored
    // beside them.
    mixer->SetPlacedOn(video.width, video.height);
    // Transparency in percent becomes opacity from 0 to 255: 0 gives 255, 100 gives 0, and 50
    // gives 255 - 127 = 128, because the division truncates.
    mixer->SetAlpha(255 - m_ui->transparencySlider->value() * 255 / 100);
    // Carries the file path and the aspect flag. SetEditorActive needs this record to fill the
    // form again and skips a mixer without it.
    auto record = std::make_shared<Proc::ImageWatermarkSettings>();
    record->SetFilePath(m_path.toStdString());
    record->SetKeepAspectRatio(m_ui->keepAspectRatioCheckbox->isChecked());
    mixer->SetEditorSettings(record);
    // The tag used here is the one SetEditorActive looks the mixer up by, so the two must stay the
    // same.
    for (const auto& stream : item->GetVideoEditStreams())
        stream->AddSettings(mixer, GetEffectTag());
    return true;
}

// Describes the same state for the overlay, in other units than the mixer: transparency is scaled
// to 0..255 but not inverted, so 50 percent is 127 here, and the frame is given in fractions, not
// pixels.
Core::Property WatermarkSettingsWidget::BuildEffectRecord() const
{
    Core::Property record(GUI_EFFECT_WATERMARK);
    record.SetChildT(GUI_EFFECT_WATERMARK_IMAGE_PATH, m_path.toStdString());
    record.SetChildT(GUI_EFFECT_WATERMARK_KEEP_ASPECT_RATIO, m_ui->keepAspectRatioCheckbox->isChecked());
    record.SetChildT(GUI_EFFECT_WATERMARK_TRANSPARENCY, static_cast<std::int64_t>(m_ui->transparencySlider->value() * 255 / 100));
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_X, m_frame.x());
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_Y, m_frame.y());
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_WIDTH, m_frame.width());
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_HEIGHT, m_frame.height());
    return record;
}

// Sends the current state to the overlay if there is a handler and a working item. Standard
// exceptions stop here, because the item has already been written and callers still have signals
// to emit.
void WatermarkSettingsWidget::UpdateEffectInController()
{
    if (!m_handler || !WorkingItem())
        return;
    try {
        m_handler->OnEffectParameterChanged(GUI_EFFECT_WATERMARK, BuildEffectRecord());
    } catch (const std::exception& e) {
        // The overlay could not show the picture; the item keeps what the page wrote.
        LOG(WARNING) << "The watermark overlay failed: " << e.what();
    }
}

void WatermarkSettingsWidget::ResendEffectSettings() { UpdateEffectInController(); }

// Takes a frame that was changed in the overlay. It writes the item but does not call
// UpdateEffectInController, since the overlay already shows this frame.
void WatermarkSettingsWidget::SettingsChanged(const Converter::SelectionFrameSettings& settings)
{
    const QRectF frame = settings.GetFrame();
    // Empty frames, frames equal to the current one and frames that come while no picture is set
    // are ignored. The equality test also stops an echo of the page's own update from counting as
    // a move.
    if (frame.width() <= 0 || frame.height() <= 0 || SameWatermarkFrame(frame, m_frame) || m_path.isEmpty())
        return;
    const QRectF previous = m_frame;
    m_frame = frame;
    // WriteRecord reads m_frame, so the new frame goes in first and is taken back if the write
    // fails.
    if (!WriteRecord()) {
        m_frame = previous;
        return;
    }
    // The first placing of a new picture is no move; later frames that differ are.
    if (previous.width() > 0 && previous.height() > 0)
        Converter::WatermarkStatisticsHandler::GetInstance().OnWatermarkMoved();
    emit ItemChanged();
    emit ChangeResetState(true);
}

// Fills the form from the watermark found on the working item's streams. If several streams carry
// one, the last decides. Nothing is written to the item here.
void WatermarkSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    bool found = false;
    if (const auto& item = WorkingItem()) {
        for (const auto& stream : item->GetVideoEditStreams()) {
            const auto mixer = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
                stream->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GetEffectTag()));
            // Only a mixer whose editor record is an image watermark can fill this form; any other
            // is passed over.
            const auto record = mixer ? std::dynamic_pointer_cast<Proc::ImageWatermarkSettings>(mixer->GetEditorSettings()) : nullptr;
            if (!record)
                continue;
            // While the flag is up, the check box and slider handlers return before
            // OnParameterChanged. Otherwise the first control set would write a half-loaded state
            // back to the item.
            m_loading = true;
            m_path = QString::fromStdString(record->GetFilePath());
            ShowPath();
            m_ui->keepAspectRatioCheckbox->setChecked(record->GetKeepAspectRatio());
            // Rounded back: the alpha was truncated from the percentage (50 gives 128), and
            // truncating again would show one less than the user typed.
            m_ui->transparencySlider->setValue(static_cast<int>(std::lround((255 - mixer->GetAlpha()) * 100 / 255.0)));
            // If no placement can be worked out, m_frame keeps its earlier value.
            if (const auto placed = Effects::PlacedOverlayFrame(*item, *mixer))
                m_frame = *placed;
            m_loading = false;
            found = true;
        }
    }
    UpdateUiState();
    emit ChangeAppliedState(found);
    emit ChangeResetState(found);
}

// The base class handles the item's side first; clearing the form afterwards writes nothing.
void WatermarkSettingsWidget::ResetEffects(const std::string& tag)
{
    AbstractItemEditor::ResetEffects(tag);
    ResetToDefaults();
}

// Empties the form and forgets the picture and its place. With m_path empty, WriteRecord refuses
// to write until a new file is chosen, and the next picture starts at the default place.
void WatermarkSettingsWidget::ResetToDefaults()
{
    m_loading = true;
    m_path.clear();
    m_frame = QRectF();
    m_ui->filePathEdit->clear();
    m_ui->filePathEdit->setToolTip({});
    m_ui->transparencySlider->setValue(0);
    m_ui->keepAspectRatioCheckbox->setChecked(true);
    m_loading = false;
    // Comes after m_path is cleared, so the controls are disabled again.
    UpdateUiState();
}

void WatermarkSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The path field gets only a new placeholder, so a displayed path survives the language
        // change.
        m_ui->Retranslate();
        UpdateUiState();
    }
    AbstractItemEditor::changeEvent(event);
}

}  // namespace Tavrin
