/*
 * Stacks two pages inside a push button and paints the progress display by hand when the second
 * page is in front. SetProgressEnabled is the switch: its flag picks the page, turns the extra
 * painting on and makes the button drop mouse presses and releases. SetProgress only stores a
 * percentage and asks for a repaint, so it may be called before or after the switch, and the last
 * value survives switching off. Pressing the cancel button merely emits Canceled; whoever runs the
 * job has to end the progress display.
 */
#include "src/Applications/Ostrane/ProgressButton.h"

#include "Gui/MFrame.h"
#include "Gui/StyleHelpers.h"
#include "Gui/WidgetResources.h"
#include "GuiUtil/WidgetUtils.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <memory>

namespace Tavrin {

// The raw pointers are children in Qt's widget tree and are deleted with the button; only the
// style is owned here.
struct ProgressButton::Impl {
    bool progressShown = false;
    int progress = 0;
    QColor backgroundColor;
    QColor progressLineColor;
    QColor textColor;
    QString progressFont;
    bool saveIconEnabled = false;
    QPushButton* cancelButton = nullptr;
    QLabel* imageLabel = nullptr;
    QLabel* textLabel = nullptr;
    GUI::MFrame* progressFrame = nullptr;
    QStackedWidget* containerStackWidget = nullptr;
    // Made for this button alone; a style is not owned by the widgets that use it.
    std::unique_ptr<QStyle> fusion;
};

ProgressButton::ProgressButton(QWidget* parent) : GUI::StylizedButton(parent), m_impl(MakePropagateConst<Impl>())
{
    GUI::InitWidgetResources();
    m_impl->cancelButton = new QPushButton(this);
    m_impl->cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_impl->cancelButton->setCursor(Qt::PointingHandCursor);
    // Without focus of its own, the cancel button does not take the keyboard focus from another
    // widget when it is clicked.
    m_impl->cancelButton->setFocusPolicy(Qt::NoFocus);
    connect(m_impl->cancelButton, &QPushButton::clicked, this, &ProgressButton::Canceled);
    m_impl->imageLabel = new QLabel(this);
    m_impl->imageLabel->setObjectName(QStringLiteral("imageLabel"));
    m_impl->textLabel = new QLabel(this);
    m_impl->textLabel->setObjectName(QStringLiteral("textLabel"));
    // The labels and pages let clicks through to the button.
    for (QWidget* w : {static_cast<QWidget*>(m_impl->imageLabel), static_cast<QWidget*>(m_impl->textLabel)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* normalFrame = new GUI::MFrame(this, QStringLiteral("normalFrame"));
    auto* normalLayout = new QHBoxLayout(normalFrame);
    normalLayout->setContentsMargins(0, 0, 0, 0);
    normalLayout->setSpacing(0);
    normalLayout->addStretch();
    normalLayout->addWidget(m_impl->imageLabel, 0, Qt::AlignCenter);
    normalLayout->addWidget(m_impl->textLabel, 0, Qt::AlignCenter);
    normalLayout->addStretch();
    // Ties the frame's minimum size to that of its contents, so the page cannot be squeezed below
    // what the icon and caption need.
    normalLayout->setSizeConstraint(QLayout::SetMinimumSize);
    normalFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // The attribute covers a widget and its children. It is set on this page but not on
    // progressFrame, where it would also cut off the cancel button.
    normalFrame->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_impl->progressFrame = new GUI::MFrame(this, QStringLiteral("progressFrame"));
    auto* progressLayout = new QHBoxLayout(m_impl->progressFrame);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(0);
    progressLayout->addStretch();
    progressLayout->addWidget(m_impl->cancelButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    progressLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_impl->progressFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    m_impl->containerStackWidget = new QStackedWidget(this);
    m_impl->containerStackWidget->setObjectName(QStringLiteral("containerStackWidget"));
    // The order of these two calls fixes the indexes used by SetProgressEnabled: 0 is the normal
    // page, 1 the progress page.
    m_impl->containerStackWidget->addWidget(normalFrame);
    m_impl->containerStackWidget->addWidget(m_impl->progressFrame);
    m_impl->containerStackWidget->setCurrentIndex(0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // The pages fill the button: the caption centres itself, the cancel button sits right.
    layout->addWidget(m_impl->containerStackWidget);

    // The icon follows the signal rather than the stored flag. No signal is sent during
    // construction, so the hidden start state that matches the flag's false is set by hand below.
    connect(this, &ProgressButton::EnableSaveIconChanged, this,
            [this](bool enabled) { m_impl->imageLabel->setVisible(enabled); });
    m_impl->imageLabel->setVisible(false);

    m_impl->fusion.reset(QStyleFactory::create(QStringLiteral("Fusion")));
    setStyle(m_impl->fusion.get());
    Util::ApplyWidgetStyle(this, QStringLiteral("activeBorderButton"), "styleHint");
}

// Members are destroyed before the base class, so the style would be deleted while the widget
// still pointed to it. Dropping it first lets the base destructor run without a dangling style.
ProgressButton::~ProgressButton() { setStyle(nullptr); }

QColor ProgressButton::GetBackgroundColor() const { return m_impl->backgroundColor; }
QColor ProgressButton::GetProgressLineColor() const { return m_impl->progressLineColor; }
QColor ProgressButton::GetTextColor() const { return m_impl->textColor; }
QString ProgressButton::GetProgressFont() const { return m_impl->progressFont; }
bool ProgressButton::IsEnabledSaveIcon() const { return m_impl->saveIconEnabled; }

// An equal colour returns early, so applying the same style sheet value again sends no signal. The
// other colour setters and the font setter work the same way.
void ProgressButton::SetBackgroundColor(const QColor& color)
{
    if (color == m_impl->backgroundColor)
        return;
    m_impl->backgroundColor = color;
    emit BackgroundColorChanged(color);
}

void ProgressButton::SetProgressLineColor(const QColor& color)
{
    if (color == m_impl->progressLineColor)
        return;
    m_impl->progressLineColor = color;
    emit ProgressLineColorChanged(color);
}

void ProgressButton::SetTextColor(const QColor& color)
{
    if (color == m_impl->textColor)
        return;
    m_impl->textColor = color;
    emit TextColorChanged(color);
}

void ProgressButton::SetProgressFont(const QString& font)
{
    if (font == m_impl->progressFont)
        return;
    m_impl->progressFont = font;
    emit ProgressFontChanged(font);
}

void ProgressButton::SetEnableSaveIcon(bool enabled)
{
    // Stored before the signal, so that a slot calling IsEnabledSaveIcon already gets the new
    // value.
    m_impl->saveIconEnabled = enabled;
    emit EnableSaveIconChanged(enabled);
}

void ProgressButton::SetButtonText(const QString& text)
{
    m_impl->textLabel->setText(text);
    // Resizes the button to its new size hint, since a longer or shorter caption changes the room
    // it needs.
    adjustSize();
}

bool ProgressButton::IsProgressEnabled() const { return m_impl->progressShown; }
int ProgressButton::GetProgress() const { return m_impl->progress; }

// Sets the flag first, because the painting and mouse handlers read it, then restyles and raises
// the matching page. It does not touch the percentage: a new job shows the old one until
// SetProgress is called.
void ProgressButton::SetProgressEnabled(bool enabled)
{
    m_impl->progressShown = enabled;
    GUI::ApplyStyleHint(m_impl->progressFrame, enabled ? QStringLiteral("progress") : QStringLiteral("normal"));
    m_impl->containerStackWidget->setCurrentIndex(enabled ? 1 : 0);
    update();
    // While progress showed, the base class got no mouse releases, not even one for a press it had
    // already seen, so its state is reset on the way back.
    if (!enabled)
        ResetNormalState();
}

void ProgressButton::SetProgress(Progress progress)
{
    // Out of range input is pulled to the nearest end: 130 is stored as 100 and -5 as 0, which
    // keeps the line within the button.
    m_impl->progress = std::clamp(progress.percent, 0, 100);
    update();
}

// The base class paints first and is then covered: background, progress line, percentage, in that
// order. The cancel button stays visible because Qt paints children after their parent.
void ProgressButton::paintEvent(QPaintEvent* event)
{
    GUI::StylizedButton::paintEvent(event);
    if (!m_impl->progressShown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect whole(0, 0, width(), height());
    painter.setPen(m_impl->backgroundColor);
    painter.setBrush(QBrush(m_impl->backgroundColor, Qt::SolidPattern));
    painter.drawRect(whole);
    // Divided as a float, since an integer division would give 0 for anything below 100. The cast
    // drops the fraction: 25 percent of a width of 150 is 37.5 and gives 37 pixels.
    const int line = static_cast<int>(static_cast<float>(m_impl->progress) / 100.0f * static_cast<float>(width()));
    painter.setPen(m_impl->progressLineColor);
    painter.setBrush(QBrush(m_impl->progressLineColor, Qt::SolidPattern));
    painter.drawRect(QRect(0, 0, line, height()));
    QFont font;
    if (!m_impl->progressFont.isEmpty())
        font.fromString(m_impl->progressFont);
    painter.setFont(font);
    painter.setPen(m_impl->textColor);
    painter.drawText(whole, Qt::AlignCenter, QString::number(m_impl->progress) + QLatin1Char('%'));
}

// The event is swallowed without being ignored, so it neither reaches the base class, which would
// start a click, nor travels on to the parent widget.
void ProgressButton::mousePressEvent(QMouseEvent* event)
{
    if (m_impl->progressShown)
        return;
    GUI::StylizedButton::mousePressEvent(event);
}

void ProgressButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_impl->progressShown)
        return;
    GUI::StylizedButton::mouseReleaseEvent(event);
}

}  // namespace Tavrin
