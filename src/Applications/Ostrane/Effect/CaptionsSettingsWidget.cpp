/*
 * Edits a caption and writes it to the working item while the user types. A changed control goes
 * through UpdateOnChangedControls, which sends a property record to the overlay, then has
 * ApplyEffectLocal render the text to a picture file, read it back and put it on the item's video
 * streams as a mixer setting. The mixer also carries the editable values, and SetEditorActive
 * fills the page from them. A frame moved by the user comes in through SettingsChanged. m_loading
 * is raised while code rather than the user sets the controls, so that loading or resetting writes
 * nothing back.
 */
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"

#include "src/Applications/Ostrane/Effect/EditedPicture.h"
#include "Conf/IFormatCodecVideo.h"
#include "Engine/FrameExtractor.h"
#include "Engine/ImageFrame.h"
#include "Gui/StyleHelpers.h"
#include "GuiUtil/WidgetUtils.h"
#include "Proc/Settings/CaptionsSettings.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "Transcoder/DataItem.h"
#include "Util/QtStringSerialization.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/IEffectParameterChangeHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/CaptionsStatisticsHandler.h"

#include <glog/logging.h>

#include <cmath>

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tavrin {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("CaptionsSettingsWidget", text); }

void Paint(QPushButton* button, const QColor& color)
{
    button->setStyleSheet(QStringLiteral("background-color: %1; min-width: 32px; min-height: 20px;").arg(color.name()));
}

// Frames that went through the picture's pixels and back differ in the last digits only.
bool SameFrame(const QRectF& a, const QRectF& b)
{
    // Frames are fractions of the picture, so this is far below one pixel: on a 1920 wide picture
    // it is about 0.002 of a pixel.
    constexpr double e = 1e-6;
    return std::abs(a.x() - b.x()) < e && std::abs(a.y() - b.y()) < e && std::abs(a.width() - b.width()) < e
        && std::abs(a.height() - b.height()) < e;
}

// The slider holds 0..255, the counter percent. A percentage goes to the slider truncated and
// comes back rounded to the nearest, so a typed value is shown again as typed, from the
// slider and from the item's record alike (50 % is 127, which is 49.8 %).
int SliderValueToSpinBoxValue(int v) { return static_cast<int>(std::lround(v * 100.0 / 255.0)); }
// 30 % gives 76 (from 76.5), and the way back is 29.8, shown as 30. Truncation loses less than one
// slider step, about 0.39 %, so rounding finds the whole percentage again.
int SpinBoxValueToSliderValue(int p) { return static_cast<int>(p * 255.0 / 100.0); }

}  // namespace

CaptionsSettingsWidget::CaptionsSettingsWidget(QWidget* parent) : AbstractItemEditor(parent)
{
    setObjectName("CaptionsSettingsWidget");
    // A new caption starts at the generator's own frame; it is kept apart from m_frame for
    // ResetToDefaults and for the move check in SettingsChanged.
    m_defaultFrame = m_generator.GetCaption().frame;
    m_frame = m_defaultFrame;
    SetEffectClassIds({Proc::SettingsWatermarkMixer::CLASS_ID});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName("captionsTextEdit");
    m_text->setMaximumHeight(80);
    layout->addWidget(m_text);
    auto* row = new QHBoxLayout;
    m_font = new QToolButton(this);
    m_font->setObjectName("selectFont");
    m_font->setText(QStringLiteral("Aa"));
    m_fillButton = new QPushButton(this);
    m_fillButton->setObjectName("textColorPicker");
    m_outlineButton = new QPushButton(this);
    m_outlineButton->setObjectName("outlineColorPicker");
    row->addWidget(m_font);
    row->addWidget(m_fillButton);
    row->addWidget(m_outlineButton);
    row->addStretch(1);
    layout->addLayout(row);
    m_transparencyLabel = new QLabel(this);
    m_transparencyLabel->setObjectName("textTransperancyLabel");
    layout->addWidget(m_transparencyLabel);
    auto* t = new QHBoxLayout;
    m_transparency = new QSlider(Qt::Horizontal, this);
    m_transparency->setObjectName("transparencySlider");
    m_transparency->setRange(0, 255);
    m_counter = new QSpinBox(this);
    m_counter->setObjectName("transparencyCounter");
    m_counter->setRange(0, 100);
    m_counter->setSuffix(QStringLiteral(" %"));
    t->addWidget(m_transparency, 1);
    t->addWidget(m_counter);
    layout->addLayout(t);
    layout->addStretch(1);
    Paint(m_fillButton, m_fill);
    Paint(m_outlineButton, m_outline);
    Retranslate();
    // Connected only after the controls have their first state, so building the page reaches no
    // handler.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { UpdateOnChangedControls(); });
    connect(m_fillButton, &QPushButton::clicked, this, [this] { PickColor(true); });
    connect(m_outlineButton, &QPushButton::clicked, this, [this] { PickColor(false); });
    connect(m_transparency, &QSlider::valueChanged, this, [this](int v) {
        // With the counter blocked, 128 shows as 50 % and stays 128; unblocked, the counter's
        // handler would turn 50 into 127 and move the slider under the user's hand.
        const QSignalBlocker block(m_counter);
        m_counter->setValue(SliderValueToSpinBoxValue(v));
        if (!m_loading)
            Converter::CaptionsStatisticsHandler::GetInstance().OnTransparencyChanged();
        UpdateOnChangedControls();
    });
    connect(m_counter, qOverload<int>(&QSpinBox::valueChanged), this, [this](int p) {
        {
            // Blocked, since the slider's own handler would run the whole update and count the
            // change a second time. The value is still set before the update below, which reads
            // the transparency from the slider alone.
            const QSignalBlocker block(m_transparency);
            m_transparency->setValue(SpinBoxValueToSliderValue(p));
        }
        // Typed in, it changes the caption as the slider does: on the picture and in the item.
        if (!m_loading)
            Converter::CaptionsStatisticsHandler::GetInstance().OnTransparencyChanged();
        UpdateOnChangedControls();
    });
    connect(m_font, &QToolButton::clicked, this, &CaptionsSettingsWidget::SelectFontClicked);
    UpdateControls();
}

CaptionsSettingsWidget::~CaptionsSettingsWidget() = default;

void CaptionsSettingsWidget::SelectFontClicked()
{
    QFontDialog dialog(this);
    GUI::RoundWidgetCorners(&dialog);
    // The dialog built by Qt is asked for so that its buttons and sample exist as child widgets
    // that can be found and styled.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::FramelessWindowHint);
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            Util::ApplyWidgetStyle(ok, QStringLiteral("activeButton"), "styleHint");
        if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
            Util::ApplyWidgetStyle(cancel, QStringLiteral("rejectButton"), "styleHint");
    }
    // The sample shows the font as it is picked, whatever the style sheet says of line edits.
    connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&dialog](const QFont& font) {
        dialog.setStyleSheet(QStringLiteral("QGroupBox>QLineEdit{ %1}").arg(GUI::GenerateStylesheetFont(font)));
    });
    GUI::SetFontDialogObjectNames(&dialog);
    // Comes after the connect, so that a change of font made here styles the sample as well.
    dialog.setCurrentFont(m_currentFont);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A font reaches the page only here; a cancelled dialog leaves font, item and overlay as they
    // were.
    m_currentFont = dialog.selectedFont();
    UpdateOnChangedControls();
    Converter::CaptionsStatisticsHandler::GetInstance().OnFontChanged();
}

void CaptionsSettingsWidget::Retranslate()
{
    m_text->setPlaceholderText(Tr("Type your text here"));
    m_font->setToolTip(Tr("Font"));
    m_fillButton->setToolTip(Tr("Fill color"));
    m_outlineButton->setToolTip(Tr("Outline color"));
    m_transparencyLabel->setText(Tr("Text transparency"));
}

std::string CaptionsSettingsWidget::GetEffectTag() const { return GUI_EFFECT_CAPTIONS; }

void CaptionsSettingsWidget::SetFillColor(const QColor& color)
{
    m_fill = color;
    Paint(m_fillButton, color);
    if (!m_loading)
        Converter::CaptionsStatisticsHandler::GetInstance().OnColorChanged();
    UpdateOnChangedControls();
}

void CaptionsSettingsWidget::SetOutlineColor(const QColor& color)
{
    m_outline = color;
    Paint(m_outlineButton, color);
    if (!m_loading)
        Converter::CaptionsStatisticsHandler::GetInstance().OnOutlineChanged();
    UpdateOnChangedControls();
}

void CaptionsSettingsWidget::PickColor(bool fill)
{
    const QColor chosen = QColorDialog::getColor(fill ? m_fill : m_outline, this);
    // A cancelled colour dialog returns an invalid colour, which changes nothing.
    if (!chosen.isValid())
        return;
    if (fill)
        SetFillColor(chosen);
    else
        SetOutlineColor(chosen);
}

void CaptionsSettingsWidget::UpdateControls()
{
    // Without text there is nothing to style, so the controls other than the text box are
    // disabled.
    const bool text = !m_text->toPlainText().isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{m_font, m_fillButton, m_outlineButton, m_transparencyLabel, m_transparency, m_counter})
        w->setEnabled(text);
}

void CaptionsSettingsWidget::UpdateOnChangedControls()
{
    UpdateControls();
    if (m_loading)
        return;
    // The overlay is told first, whether or not the item can be written. ItemChanged follows only
    // a real write, because the controller answers it by comparing the item with the model.
    UpdateEffectInController();
    if (ApplyEffectLocal())
        emit ItemChanged();
    emit ChangeResetState(!m_text->toPlainText().isEmpty());
}

Core::Property CaptionsSettingsWidget::BuildEffectRecord() const
{
    Core::Property record(GUI_EFFECT_CAPTIONS);
    // Transparency and alpha run opposite ways: slider 0 is alpha 255, slider 127 is alpha 128.
    // The alpha is set on copies, so m_fill and m_outline stay as chosen.
    const int alpha = 255 - m_transparency->value();
    QColor fill = m_fill, outline = m_outline;
    fill.setAlpha(alpha);
    outline.setAlpha(alpha);
    record.SetChildT(GUI_EFFECT_CAPTIONS_TEXT, m_text->toPlainText().toStdString());
    record.SetChildT(GUI_EFFECT_CAPTIONS_FONT, Util::SerializeToString(m_currentFont));
    record.SetChildT(GUI_EFFECT_CAPTIONS_FILL_COLOR, Util::SerializeToString(fill));
    record.SetChildT(GUI_EFFECT_CAPTIONS_OUTLINE_COLOR, Util::SerializeToString(outline));
    record.SetChildT(GUI_EFFECT_CAPTIONS_TRANSPARENCY, static_cast<std::int64_t>(m_transparency->value()));
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_X, m_frame.x());
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_Y, m_frame.y());
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_WIDTH, m_frame.width());
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_HEIGHT, m_frame.height());
    return record;
}

void CaptionsSettingsWidget::UpdateEffectInController()
{
    if (!m_handler || !WorkingItem())
        return;
    try {
        m_handler->OnEffectParameterChanged(GUI_EFFECT_CAPTIONS, BuildEffectRecord());
    } catch (const std::exception& e) {
        // The overlay could not show the caption; the item keeps what the page wrote.
        LOG(WARNING) << "The caption overlay failed: " << e.what();
    }
}

void CaptionsSettingsWidget::ResendEffectSettings() { UpdateEffectInController(); }

void CaptionsSettingsWidget::SettingsChanged(const Converter::SelectionFrameSettings& settings)
{
    const QRectF frame = settings.GetFrame();
    // An empty frame is refused, and one equal to the current frame ends the round trip should the
    // overlay report back a frame it was just given.
    if (frame.width() <= 0 || frame.height() <= 0 || SameFrame(frame, m_frame))
        return;
    // Moving back to where a new caption starts is not a move of the caption.
    if (!SameFrame(frame, m_defaultFrame))
        Converter::CaptionsStatisticsHandler::GetInstance().OnCaptionMoved();
    // The overlay is not told, as the new frame came from there.
    m_frame = frame;
    if (ApplyEffectLocal())
        emit ItemChanged();
    emit ChangeResetState(!m_text->toPlainText().isEmpty());
}

bool CaptionsSettingsWidget::ApplyEffectLocal()
{
    const auto& item = WorkingItem();
    if (!item)
        return false;
    // Sizes and positions count in the picture after crop and turns, so a 1920x1080 source turned
    // a quarter is treated as 1080x1920.
    const auto edited = Effects::EditedPictureOf(*item);
    if (!edited) {
        LOG(WARNING) << "No video streams info for the caption of item " << item->GetUid();
        return false;
    }
    const Conf::FrameInfo video = *edited;
    if (video.width == 0 || video.height == 0 || m_folder.isEmpty())
        return false;
    Engine::CaptionsGenerator::Caption caption;
    caption.text = m_text->toPlainText();
    caption.font = m_currentFont;
    caption.fill = m_fill;
    caption.outline = m_outline;
    caption.frame = m_frame;
    m_generator.Initialize(caption);
    m_generator.SetResolution(QSize(static_cast<int>(video.width), static_cast<int>(video.height)));
    // Inside the user's private folder, joined with a separator, one picture per item.
    const QString path = QDir(m_folder).filePath(QString::number(item->GetUid()) + ".png");
    Proc::IDataVideo::SP image;
    try {
        // The picture is decoded right after it is written, and the mixer is given the decoded
        // frame, not the path of the file.
        m_generator.GenerateImage(path);
        image = Engine::MakeImageFrame(Engine::DecodeImageToFrame(ioPath::from(path)));
    } catch (const std::exception& e) {
        LOG(WARNING) << "The caption of item " << item->GetUid() << " could not be made: " << e.what();
    }
    if (!image) {  // caught here, at the page: the item keeps its previous caption
        if (m_alert)
            m_alert(tr("Captions"), tr("Can't get watermark"));
        return false;
    }
    const QSize frame = m_generator.FrameSize();
    const QRectF& f = caption.frame;
    auto mixer = std::make_shared<Proc::SettingsWatermarkMixer>();
    mixer->SetImage(image, {static_cast<uint32_t>(frame.width()), static_cast<uint32_t>(frame.height()), video.aspectX, video.aspectY});
    // The picture is rendered in the colours as chosen; the transparency is put on the whole
    // overlay here, as alpha.
    mixer->SetAlpha(255 - m_transparency->value());
    // Fractions become whole pixels, cut off rather than rounded: x 0.25 on a 1920 wide picture is
    // 480. SetPlacedOn then records the picture size these pixels belong to.
    mixer->SetPosition(static_cast<int32_t>(f.x() * video.width), static_cast<int32_t>(f.y() * video.height));
    mixer->SetPlacedOn(video.width, video.height);
    mixer->SetEnabled(true);
    // Text cannot be edited from the rendered picture, so the values behind it travel with the
    // mixer; SetEditorActive reads them back.
    auto record = std::make_shared<Proc::CaptionsSettings>();
    record->SetFont(m_currentFont);
    record->SetFillColor(m_fill);
    record->SetOutlineColor(m_outline);
    record->SetText(caption.text.toStdString());
    record->SetTransparency(m_transparency->value());
    mixer->SetEditorSettings(record);
    // The tag keeps a caption apart from a watermark, which is the same kind of setting.
    for (const auto& stream : item->GetVideoEditStreams())
        stream->AddSettings(mixer, GetEffectTag());
    return true;
}

void CaptionsSettingsWidget::ApplyEffect()
{
    ApplyEffectLocal();
    AbstractItemEditor::ApplyEffect();
}

void CaptionsSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    bool found = false;
    if (const auto& item = WorkingItem()) {
        for (const auto& stream : item->GetVideoEditStreams()) {
            // A stream without a caption record is skipped and leaves the page as it is. With
            // records on several streams the last one wins.
            const auto mixer = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
                stream->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GetEffectTag()));
            const auto record = mixer ? std::dynamic_pointer_cast<Proc::CaptionsSettings>(mixer->GetEditorSettings()) : nullptr;
            if (!record)
                continue;
            // Setting the text and the slider fires their signals; the flag lets the handlers
            // adjust the counter and the enabled state but keeps them from rendering the caption
            // again from a half-loaded page.
            m_loading = true;
            m_text->setPlainText(QString::fromStdString(record->GetText()));
            m_currentFont = record->GetFont();
            m_fill = record->GetFillColor();
            m_outline = record->GetOutlineColor();
            Paint(m_fillButton, m_fill);
            Paint(m_outlineButton, m_outline);
            m_transparency->setValue(record->GetTransparency());
            // The frame is worked out from the mixer as the conversion would place it, so a crop
            // or turn made since is allowed for; without a place the old frame stays.
            if (const auto placed = Effects::PlacedOverlayFrame(*item, *mixer))
                m_frame = *placed;
            m_loading = false;
            found = true;
        }
    }
    UpdateControls();
    emit ChangeAppliedState(found);
    emit ChangeResetState(found);
}

void CaptionsSettingsWidget::ResetEffects(const std::string& tag)
{
    // The base class comes first, then the page's controls; ResetToDefaults alone leaves the item
    // untouched.
    AbstractItemEditor::ResetEffects(tag);
    ResetToDefaults();
}

void CaptionsSettingsWidget::ResetToDefaults()
{
    m_loading = true;
    m_text->clear();
    m_currentFont = QFont();
    m_fill = QColor(255, 255, 255);
    m_outline = QColor(0, 0, 0);
    Paint(m_fillButton, m_fill);
    Paint(m_outlineButton, m_outline);
    // The slider's handler also sets the counter, but a slider already at 0 sends no signal, so
    // the counter is set on its own as well.
    m_transparency->setValue(0);
    m_counter->setValue(0);
    m_frame = m_defaultFrame;
    m_loading = false;
    UpdateControls();
}

// Only the text counts: font, colours and transparency mean nothing without it. The controller's
// NeedAsk relies on this answer.
bool CaptionsSettingsWidget::HasDefaultSettings() { return m_text->toPlainText().isEmpty(); }

void CaptionsSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    AbstractItemEditor::changeEvent(event);
}

}  // namespace Tavrin
