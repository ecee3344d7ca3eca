/*
 * Builds the pop-up that edits one image quality value and shows the expected output size. A
 * slider and a spin box hold the same number: a user's change in either is copied silently to the
 * other and reported once through QualityChanged, while SetQuality moves both without a report.
 * The size area switches between a text and a loading animation, driven by SetSizeStatus and a
 * delay timer. The widget computes neither the quality level nor the size; its owner passes them
 * in, the size after the status.
 */
#include "src/Applications/Ostrane/QualityEditor/ImageQualityEditorWidget.h"

#include "Gui/ExtendedLabel.h"
#include "Gui/StyleHelpers.h"
#include "GuiUtil/Formats.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorControls.h"
#include "src/Applications/Ostrane/QualityEditor/Types.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTimer>

namespace Tavrin::Converter {

namespace {
// The translation context is a fixed string, not this class's name, so the texts here are looked
// up under "ItemQualityEditor" and changing it would lose their translations.
QString Tr(const char* text) { return QCoreApplication::translate("ItemQualityEditor", text); }
}  // namespace

// Plain pointers to the controls, which belong to the widget through Qt's parent chain, so this
// struct deletes nothing. It also keeps the last size status, which the timer's handler checks.
struct ImageQualityEditorWidget::UI {
    QLabel* topLabel = nullptr;
    QLabel* qualityLabel = nullptr;
    QLabel* currentQualityLabel = nullptr;
    QLabel* sizeLabel = nullptr;
    QLabel* currentSizeLabel = nullptr;
    QSlider* qualitySlider = nullptr;
    QSpinBox* qualitySpinbox = nullptr;
    QPushButton* applyButton = nullptr;
    QPushButton* resetButton = nullptr;
    QLabel* loadingIndicator = nullptr;
    QMovie* loadingAnimation = nullptr;
    QCheckBox* applyToAllCheckBox = nullptr;
    Gui::ExtendedLabel* applyToAllLabel = nullptr;
    QLabel* percentLabel = nullptr;
    QTimer* sizeTimer = nullptr;
    IItemSizePredictor::Status lastSizeStatus = IItemSizePredictor::None;
    QString animationFile;

    // Sets the fixed texts, both at construction and after a language change. The current quality
    // and size texts are left alone, since they come from the setters.
    void Retranslate()
    {
        topLabel->setText(Tr("Set the preferred output quality:"));
        qualityLabel->setText(Tr("Quality:"));
        sizeLabel->setText(Tr("Size:"));
        applyButton->setText(Tr("Apply"));
        resetButton->setText(Tr("Reset"));
        applyToAllLabel->SetOriginalText(Tr("Apply quality to all files"));
    }
};

ImageQualityEditorWidget::ImageQualityEditorWidget(QWidget* parent)
    : MFrame(parent, QStringLiteral("ImageQualityEditor")), m_ui(std::make_unique<UI>())
{
    InitQualityEditorResources();
    UI& ui = *m_ui;
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    auto label = [this](const char* name, const QString& text = {}) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    ui.topLabel = label("topLabel");
    ui.qualityLabel = label("qualityLabel");
    ui.currentQualityLabel = label("currentQualityLabel", GetQualityText(Undefined));
    ui.sizeLabel = label("sizeLabel");
    ui.currentSizeLabel = label("currentSizeLabel");
    ui.qualitySlider = new QSlider(Qt::Horizontal, this);
    ui.qualitySlider->setObjectName("qualitySlider");
    // Starting bounds, the same as the spin box's below. They must stay equal, or a value copied
    // from one control would be clamped in the other; SetMinQuality and SetMaxQuality therefore
    // change both.
    ui.qualitySlider->setRange(0, 100);
    ui.qualitySlider->setSingleStep(1);
    ui.qualitySlider->setPageStep(10);
    ui.qualitySpinbox = new QSpinBox(this);
    ui.qualitySpinbox->setObjectName("qualitySpinbox");
    ui.qualitySpinbox->setRange(0, 100);
    ui.qualitySpinbox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ui.applyButton = new QPushButton(this);
    ui.applyButton->setObjectName("applyButton");
    Util::ApplyWidgetStyle(ui.applyButton, "activeButton");
    ui.resetButton = new QPushButton(this);
    ui.resetButton->setObjectName("resetButton");
    Util::ApplyWidgetStyle(ui.resetButton, "rejectButton");
    ui.loadingIndicator = label("loadingIndicator");
    ui.loadingIndicator->setScaledContents(true);
    ui.loadingIndicator->setFixedSize(16, 16);
    ui.loadingIndicator->setVisible(false);
    ui.loadingAnimation = new QMovie(this);
    ui.loadingAnimation->setObjectName("loadingAnimation");
    ui.loadingIndicator->setMovie(ui.loadingAnimation);
    ui.applyToAllCheckBox = new QCheckBox(this);
    ui.applyToAllCheckBox->setObjectName("applyToAllCheckBox");
    ui.applyToAllLabel = new Gui::ExtendedLabel(this);
    ui.applyToAllLabel->setObjectName("applyToAllLabel");
    ui.applyToAllLabel->setWordWrap(true);
    ui.percentLabel = label("percentLabel", QStringLiteral("%"));
    ui.sizeTimer = new QTimer(this);
    ui.sizeTimer->setObjectName("sizeTimer");
    // Fires once, half a second after a prediction is reported, so a quick prediction never
    // flashes the loading animation. With a result after 200 ms, SetSizeStatus stops the timer and
    // the old text stays until it is replaced.
    ui.sizeTimer->setSingleShot(true);
    ui.sizeTimer->setInterval(500);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    root->setSpacing(8);
    root->addWidget(ui.topLabel);
    QFrame* sliderFrame = MakeRowFrame("sliderFrame", this);
    sliderFrame->layout()->setSpacing(8);
    sliderFrame->layout()->addWidget(ui.qualitySlider);
    sliderFrame->layout()->addWidget(ui.qualitySpinbox);
    sliderFrame->layout()->addWidget(ui.percentLabel);
    root->addWidget(sliderFrame);
    auto* qualityAndSize = new QFrame(this);
    qualityAndSize->setObjectName("qualityAndSizeFrame");
    auto* grid = new QGridLayout(qualityAndSize);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(ui.qualityLabel, 0, 0);
    grid->addWidget(ui.currentQualityLabel, 0, 1);
    grid->addWidget(ui.sizeLabel, 1, 0);
    // The size text and the loading animation share one grid cell, as they take turns being
    // visible.
    QFrame* sizeCell = MakeRowFrame("sizeCell", qualityAndSize);
    sizeCell->layout()->setSpacing(4);
    sizeCell->layout()->addWidget(ui.currentSizeLabel);
    sizeCell->layout()->addWidget(ui.loadingIndicator);
    // QLayout has no addStretch, so the cast relies on MakeRowFrame giving its frame a box layout.
    // The stretch keeps the text and the animation at the start of the row.
    static_cast<QBoxLayout*>(sizeCell->layout())->addStretch();
    grid->addWidget(sizeCell, 1, 1);
    grid->setColumnStretch(1, 1);
    root->addWidget(qualityAndSize);
    root->addWidget(MakeApplyRow(this, ui.applyToAllCheckBox, ui.applyToAllLabel, ui.resetButton, ui.applyButton));

    ui.Retranslate();
    GUI::RoundWidgetCorners(this);
    SetLoadingAnimation(QString::fromLatin1(DEFAULT_LOADING_ANIMATION));

    // The other control is blocked while it takes the value, otherwise its own handler would
    // answer and report again. Moving the slider from 80 to 65 sets the spin box to 65 and emits
    // QualityChanged(65) once.
    connect(ui.qualitySlider, &QSlider::valueChanged, this, [this](int value) {
        const QSignalBlocker blocker(m_ui->qualitySpinbox);
        m_ui->qualitySpinbox->setValue(value);
        emit QualityChanged(value);
    });
    connect(ui.qualitySpinbox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        const QSignalBlocker blocker(m_ui->qualitySlider);
        m_ui->qualitySlider->setValue(value);
        emit QualityChanged(value);
    });
    connect(ui.applyButton, &QPushButton::clicked, this, &ImageQualityEditorWidget::Closed);
    connect(ui.resetButton, &QPushButton::clicked, this, &ImageQualityEditorWidget::Reset);
    // A click on the text acts like one on the box: toggling changes its state, which the next
    // connection reports.
    connect(ui.applyToAllLabel, &Gui::ExtendedLabel::clicked, ui.applyToAllCheckBox, &QCheckBox::toggle);
    connect(ui.applyToAllCheckBox, &QCheckBox::stateChanged, this,
            [this](int state) { emit ApplyToAllChanged(state == Qt::Checked); });
    // Checks the status again, so the animation appears only if the prediction is still running
    // when the delay ends.
    connect(ui.sizeTimer, &QTimer::timeout, this, [this] {
        if (m_ui->lastSizeStatus != IItemSizePredictor::Predicting)
            return;
        m_ui->currentSizeLabel->setVisible(false);
        m_ui->loadingIndicator->setVisible(true);
        m_ui->loadingAnimation->start();
    });
}

// Defaulted here rather than in the class, because deleting UI needs its full definition.
ImageQualityEditorWidget::~ImageQualityEditorWidget() = default;

// Reading the slider is enough, since the handlers and SetQuality keep the spin box equal to it.
int ImageQualityEditorWidget::GetQuality() const { return m_ui->qualitySlider->value(); }

void ImageQualityEditorWidget::SetQuality(int quality)
{
    // Both controls are blocked, so a value set by code is not reported back as a user's edit.
    const QSignalBlocker sliderBlocker(m_ui->qualitySlider);
    const QSignalBlocker spinBlocker(m_ui->qualitySpinbox);
    m_ui->qualitySlider->setValue(quality);
    m_ui->qualitySpinbox->setValue(quality);
}

// Not blocked, unlike SetQuality: if the current value lies below the new minimum, it moves and is
// reported. With both at 0 and a minimum of 1, the slider goes to 1, its handler copies 1 to the
// spin box and emits QualityChanged(1); the spin box's own minimum then changes nothing.
void ImageQualityEditorWidget::SetMinQuality(int quality)
{
    m_ui->qualitySlider->setMinimum(quality);
    m_ui->qualitySpinbox->setMinimum(quality);
}

// A value above the new maximum is lowered and reported once, in the same way as in SetMinQuality.
void ImageQualityEditorWidget::SetMaxQuality(int quality)
{
    m_ui->qualitySlider->setMaximum(quality);
    m_ui->qualitySpinbox->setMaximum(quality);
}

void ImageQualityEditorWidget::SetQualityText(const QString& text) { m_ui->currentQualityLabel->setText(text); }

void ImageQualityEditorWidget::SetSizeStatus(IItemSizePredictor::Status status)
{
    UI& ui = *m_ui;
    ui.lastSizeStatus = status;
    if (status == IItemSizePredictor::Predicting) {
        // A repeated Predicting status does not restart a running delay, so frequent updates
        // cannot put the animation off.
        if (!ui.sizeTimer->isActive())
            ui.sizeTimer->start();
        return;
    }
    ui.loadingAnimation->stop();
    ui.loadingIndicator->setVisible(false);
    ui.sizeTimer->stop();
    ui.currentSizeLabel->setVisible(true);
    // Every status but Predicting puts the placeholder text here, so SetSize has to be called
    // after SetSizeStatus or its number is overwritten.
    ui.currentSizeLabel->setText(GetQualityText(Undefined));
}

void ImageQualityEditorWidget::SetSize(unsigned long size)
{
    m_ui->currentSizeLabel->setText(Util::FormatFileSize(size, -1, 0, 1000));
}

void ImageQualityEditorWidget::SetApplyEnabled(bool enabled) { m_ui->applyButton->setEnabled(enabled); }
void ImageQualityEditorWidget::SetResetEnabled(bool enabled) { m_ui->resetButton->setEnabled(enabled); }
// Not blocked: a real change of the box emits ApplyToAllChanged, while setting the state it
// already has emits nothing.
void ImageQualityEditorWidget::SetApplyToAll(bool applyToAll) { m_ui->applyToAllCheckBox->setChecked(applyToAll); }

QString ImageQualityEditorWidget::GetLoadingAnimation() const { return m_ui->animationFile; }

void ImageQualityEditorWidget::SetLoadingAnimation(const QString& fileName)
{
    m_ui->animationFile = fileName;
    // The movie is stopped before its file is replaced and is not started again here; the size
    // timer's handler does that.
    m_ui->loadingAnimation->stop();
    m_ui->loadingAnimation->setFileName(fileName);
}

void ImageQualityEditorWidget::showEvent(QShowEvent* event)
{
    MFrame::showEvent(event);
    // Keeps the spin box from holding the keyboard focus when the pop-up appears.
    m_ui->qualitySpinbox->clearFocus();
}

void ImageQualityEditorWidget::changeEvent(QEvent* event)
{
    MFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->Retranslate();
}

}  // namespace Tavrin::Converter
