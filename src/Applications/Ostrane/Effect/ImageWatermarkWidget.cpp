/*
 * Lets the user pick a picture and writes it as a watermark mixer to the video edit streams of the
 * working item. Every change on the page goes through WriteRecord, which rebuilds the whole mixer
 * from the controls and m_path; the change signals go out only when it succeeds. SetEditorActive
 * makes the way back, filling the controls from the settings found on the streams. While code
 * rather than the user moves the controls, m_loading keeps their signals from writing to the item.
 */
#include "src/Applications/Ostrane/Effect/ImageWatermarkWidget.h"

#include "Conf/IFormatCodecVideo.h"
#include "Engine/FrameExtractor.h"
#include "Engine/ImageFrame.h"
#include "Proc/Settings/ImageWatermarkSettings.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Constants.h"

#include <glog/logging.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace Tavrin {
namespace {

// The context is a fixed string without the namespace, unlike the one the class's own tr() would
// use. Translation entries must carry exactly this context, or the English source text is shown.
QString Tr(const char* text) { return QCoreApplication::translate("ImageWatermarkWidget", text); }

}  // namespace

ImageWatermarkWidget::ImageWatermarkWidget(QWidget* parent) : AbstractItemEditor(parent)
{
    setObjectName("ImageWatermarkWidget");
    SetEffectClassIds({Proc::SettingsWatermarkMixer::CLASS_ID});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName("titleLabel");
    m_browse = new QPushButton(this);
    m_browse->setObjectName("browseButton");
    m_file = new QLabel(this);
    m_file->setObjectName("fileLabel");
    m_file->setWordWrap(true);
    m_transparencyLabel = new QLabel(this);
    m_transparencyLabel->setObjectName("transparencyLabel");
    m_transparency = new QSlider(Qt::Horizontal, this);
    m_transparency->setObjectName("transparencySlider");
    m_transparency->setRange(0, 100);
    m_keepAspect = new QCheckBox(this);
    m_keepAspect->setObjectName("keepAspectRatioCheckBox");
    // Set before the toggled signal is connected, so building the page triggers no write.
    m_keepAspect->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{m_title, m_browse, m_file, m_transparencyLabel, m_transparency, m_keepAspect})
        layout->addWidget(w);
    layout->addStretch(1);
    Retranslate();
    // A cancelled dialog returns an empty path, and the current picture stays.
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, Tr("Choose an image"), QString(),
                                                          Tr("Images (*.bmp *.gif *.jpg *.jpeg *.png *.pbm *.pgm *.ppm *.tiff *.tif)"));
        if (!path.isEmpty())
            SetImagePath(path);
    });
    // Moving the slider before a picture is chosen changes nothing: WriteRecord returns false on
    // an empty path and no signal is sent.
    connect(m_transparency, &QSlider::valueChanged, this, [this] {
        if (!m_loading && WriteRecord())
            emit ItemChanged();
    });
    connect(m_keepAspect, &QCheckBox::toggled, this, [this] {
        if (!m_loading && WriteRecord())
            emit ItemChanged();
    });
}

ImageWatermarkWidget::~ImageWatermarkWidget() = default;

void ImageWatermarkWidget::Retranslate()
{
    m_title->setText(Tr("Image watermark"));
    m_browse->setText(Tr("Choose image..."));
    m_transparencyLabel->setText(Tr("Transparency"));
    m_keepAspect->setText(Tr("Keep aspect ratio"));
}

std::string ImageWatermarkWidget::GetEffectTag() const { return GUI_EFFECT_WATERMARK; }

void ImageWatermarkWidget::SetImagePath(const QString& path)
{
    // WriteRecord reads the path from m_path, so the new one is put there first and the old one
    // restored on failure. The label and the signals wait for success, which keeps the page and
    // the item in agreement.
    const QString previous = m_path;
    m_path = path;
    if (!WriteRecord()) {
        m_path = previous;
        return;
    }
    m_file->setText(QFileInfo(path).fileName());
    emit ItemChanged();
    emit ChangeResetState(true);
}

bool ImageWatermarkWidget::WriteRecord()
{
    const auto& item = WorkingItem();
    if (!item || m_path.isEmpty())
        return false;
    const auto streams = item->GetVideoStreamsInfo();
    if (streams.empty() || !streams.back().videoCodec) {
        LOG(WARNING) << "No video streams info for the watermark of item " << item->GetUid();
        return false;
    }
    // The last video stream gives the frame size for the placement, and the one mixer built from
    // it is used for all edit streams.
    const Conf::FrameInfo video = streams.back().videoCodec->GetFrameInfo();
    QImage picture;
    try {
        picture = Engine::DecodeImageToFrame(ioPath::from(m_path));
    } catch (const std::exception& e) {
        // A decoding error is only logged here; picture stays null and the check below handles it
        // together with a video of zero size.
        LOG(WARNING) << "The watermark " << m_path.toStdString() << " cannot be read: " << e.what();
    }
    if (picture.isNull() || video.width == 0 || video.height == 0) {
        // Caught here, at the page: the item keeps its previous watermark.
        if (m_alert)
            m_alert(Tr("Watermark"), Tr("Can't get watermark"));
        return false;
    }
    // A quarter of the picture wide, in the lower right corner with a margin; sizes in pixels.
    const int width = std::max(2, static_cast<int>(video.width) / 4);
    // With the aspect kept, the height follows from the picture; without it, it is a quarter of
    // the video height. For a 1920x1080 video and an 800x600 picture the size is 480x360, the
    // margin 48 and the position (1392, 672). The lower bound of 2 keeps very small videos or flat
    // pictures from giving an empty size.
    const int height = m_keepAspect->isChecked() ? std::max(2, width * picture.height() / std::max(1, picture.width()))
                                                 : std::max(2, static_cast<int>(video.height) / 4);
    const int margin = static_cast<int>(video.width) / 40;
    auto mixer = std::make_shared<Proc::SettingsWatermarkMixer>();
    mixer->SetImage(Engine::MakeImageFrame(picture),
                    {static_cast<uint32_t>(width), static_cast<uint32_t>(height), video.aspectX, video.aspectY});
    mixer->SetPosition(std::max(0, static_cast<int>(video.width) - width - margin), std::max(0, static_cast<int>(video.height) - height - margin));
    // The slider counts transparency in percent while the mixer wants opacity in 0..255, so the
    // scale is turned round: 0 gives 255, 40 gives 153 and 100 gives 0. SetEditorActive reverses
    // this, and 153 comes back as 40.
    mixer->SetAlpha(255 - m_transparency->value() * 255 / 100);
    // The mixer holds only the decoded picture and its geometry. The file path and the aspect
    // choice travel with it as editor settings, without which SetEditorActive could not fill the
    // page again.
    auto record = std::make_shared<Proc::ImageWatermarkSettings>();
    record->SetFilePath(m_path.toStdString());
    record->SetKeepAspectRatio(m_keepAspect->isChecked());
    mixer->SetEditorSettings(record);
    for (const auto& stream : item->GetVideoEditStreams())
        stream->AddSettings(mixer, GetEffectTag());
    return true;
}

void ImageWatermarkWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    bool found = false;
    if (const auto& item = WorkingItem()) {
        for (const auto& stream : item->GetVideoEditStreams()) {
            const auto mixer = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
                stream->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GetEffectTag()));
            const auto record = mixer ? std::dynamic_pointer_cast<Proc::ImageWatermarkSettings>(mixer->GetEditorSettings()) : nullptr;
            if (!record)
                continue;
            // setChecked and setValue emit their signals at once, so without this flag loading a
            // record would write a half-loaded page back to the item. When several streams carry a
            // record, the last one decides what the page shows.
            m_loading = true;
            m_path = QString::fromStdString(record->GetFilePath());
            m_file->setText(QFileInfo(m_path).fileName());
            m_keepAspect->setChecked(record->GetKeepAspectRatio());
            m_transparency->setValue((255 - mixer->GetAlpha()) * 100 / 255);
            m_loading = false;
            found = true;
        }
    }
    emit ChangeAppliedState(found);
    emit ChangeResetState(found);
}

void ImageWatermarkWidget::ResetEffects(const std::string& tag)
{
    AbstractItemEditor::ResetEffects(tag);
    ResetToDefaults();
}

void ImageWatermarkWidget::ResetToDefaults()
{
    // The path is cleared and the controls move under the flag, so returning to the defaults
    // neither writes to the item nor emits ItemChanged. Removing the settings from the item is
    // left to the base class call in ResetEffects.
    m_loading = true;
    m_path.clear();
    m_file->clear();
    m_transparency->setValue(0);
    m_keepAspect->setChecked(true);
    m_loading = false;
}

void ImageWatermarkWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    AbstractItemEditor::changeEvent(event);
}

}  // namespace Tavrin
