/*
 * Builds a panel of nested frames and layouts around a save button, a clear button and a hint, and
 * passes the clicks on as signals. The parts live in Impl: Qt parents own the child widgets, while
 * the message box and the style are owned by Impl itself. The constructor creates all parts before
 * it calls UpdateTranslation, which touches most of them and runs again on each language change.
 * The margin setters store a number and then run ApplyMargins over all the layouts. The remaining
 * setters forward to one child and keep no state here.
 */
#include "src/Applications/Ostrane/Effect/ItemLosslessSaverWidget.h"

#include "Gui/MFrame.h"
#include "GuiUtil/WidgetUtils.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/ProgressButton.h"
#include "src/Applications/Ostrane/ToolTipWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QVBoxLayout>

#include <initializer_list>

namespace Tavrin::Converter {

namespace {

// The context spells out the full class name, and translation entries are looked up by exactly
// this string. Renaming the class or its namespace does not change it.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Tavrin::Converter::ItemLosslessSaverWidget", text);
}

}  // namespace

// The raw pointers are views of widgets and layouts that Qt deletes through their parents, so they
// must not be deleted here. They are null until the constructor body has run.
struct ItemLosslessSaverWidget::Impl {
    // The five margins are what the property getters return. They start at zero and are changed
    // only by the setters, not read from the layouts.
    std::int32_t leftMargin = 0;
    std::int32_t rightMargin = 0;
    std::int32_t topMargin = 0;
    std::int32_t bottomMargin = 0;
    std::int32_t margin = 0;

    QVBoxLayout* mainLayout = nullptr;
    GUI::MFrame* mainContentFrame = nullptr;
    QVBoxLayout* mainContentLayout = nullptr;

    GUI::MFrame* losslessSaveFrame = nullptr;
    GUI::MFrame* clearAllEffectsFrame = nullptr;
    GUI::MFrame* hintFrame = nullptr;
    GUI::MFrame* questionMarkFrame = nullptr;
    QHBoxLayout* losslessSaveLayout = nullptr;
    QHBoxLayout* clearAllEffectsLayout = nullptr;
    QHBoxLayout* hintLayout = nullptr;
    QHBoxLayout* questionMarkLayout = nullptr;

    ProgressButton* losslessSaveButton = nullptr;
    QPushButton* clearAllEffectsButton = nullptr;
    QLabel* hintLabel = nullptr;
    QPushButton* questionMarkButton = nullptr;

    GUI::MFrame* buttonsFrame = nullptr;
    QHBoxLayout* buttonsLayout = nullptr;
    GUI::MFrame* hintAndQuestionMarkFrame = nullptr;
    QHBoxLayout* hintAndQuestionMarkLayout = nullptr;

    ToolTipWidget* toolTip = nullptr;
    // No parent: it belongs to the widget for the widget's life.
    std::unique_ptr<Util::AlertBox> alertBox;
    // The widget keeps a style it did not get from its parent; it goes with the widget.
    std::unique_ptr<QStyle> fusion;
};

ItemLosslessSaverWidget::ItemLosslessSaverWidget(QWidget* parent, std::shared_ptr<App::ISettingsManager> settings)
    : QWidget(parent), m_impl(std::make_unique<Impl>())
{
    auto& d = *m_impl;
    // QStyleFactory::create returns null for a style it does not know, in which case the widget
    // stays with the style it has. QWidget::setStyle takes no ownership, hence the unique_ptr.
    d.fusion.reset(QStyleFactory::create(QStringLiteral("Fusion")));
    if (d.fusion)
        setStyle(d.fusion.get());

    // A layout constructed with a widget becomes that widget's layout, so each frame below gets
    // its own layout first and is then added to the layout of the frame around it.
    d.mainLayout = new QVBoxLayout(this);
    d.mainLayout->setObjectName(QStringLiteral("mainLayout"));
    d.mainContentFrame = new GUI::MFrame(this, QStringLiteral("mainContentFrame"));
    d.mainLayout->addWidget(d.mainContentFrame);
    d.mainContentLayout = new QVBoxLayout(d.mainContentFrame);
    d.mainContentLayout->setObjectName(QStringLiteral("mainContentLayout"));

    // First line: save, then clear all.
    d.buttonsFrame = new GUI::MFrame(d.mainContentFrame, QStringLiteral("losslessSaveAndClearAllEffectsButtonsFrame"));
    d.buttonsLayout = new QHBoxLayout(d.buttonsFrame);
    d.mainContentLayout->addWidget(d.buttonsFrame);
    d.losslessSaveFrame = new GUI::MFrame(d.buttonsFrame, QStringLiteral("losslessSaveFrame"));
    d.losslessSaveLayout = new QHBoxLayout(d.losslessSaveFrame);
    d.buttonsLayout->addWidget(d.losslessSaveFrame);
    d.losslessSaveButton = new ProgressButton(d.losslessSaveFrame);
    d.losslessSaveButton->setObjectName(QStringLiteral("losslessSaveButton"));
    // An alignment keeps the button at its preferred width instead of stretching it over the cell.
    // Left here and right for the clear button puts the two at opposite ends of the line.
    d.losslessSaveLayout->addWidget(d.losslessSaveButton, 0, Qt::AlignLeft);
    d.clearAllEffectsFrame = new GUI::MFrame(d.buttonsFrame, QStringLiteral("clearAllEffectsFrame"));
    d.clearAllEffectsLayout = new QHBoxLayout(d.clearAllEffectsFrame);
    d.buttonsLayout->addWidget(d.clearAllEffectsFrame);
    d.clearAllEffectsButton = new QPushButton(d.clearAllEffectsFrame);
    d.clearAllEffectsButton->setObjectName(QStringLiteral("clearAllEffectsButton"));
    d.clearAllEffectsLayout->addWidget(d.clearAllEffectsButton, 0, Qt::AlignRight);

    // Second line: the hint and its question mark.
    d.hintAndQuestionMarkFrame =
        new GUI::MFrame(d.mainContentFrame, QStringLiteral("losslessSaveHintLabelAndQuestionMarkFrame"));
    d.hintAndQuestionMarkLayout = new QHBoxLayout(d.hintAndQuestionMarkFrame);
    d.mainContentLayout->addWidget(d.hintAndQuestionMarkFrame);
    d.hintFrame = new GUI::MFrame(d.hintAndQuestionMarkFrame, QStringLiteral("losslessSaveHintFrame"));
    d.hintLayout = new QHBoxLayout(d.hintFrame);
    d.hintAndQuestionMarkLayout->addWidget(d.hintFrame);
    d.hintLabel = new QLabel(d.hintFrame);
    d.hintLabel->setObjectName(QStringLiteral("losslessSaveHintLabel"));
    // Plain text keeps a translation that contains angle brackets or ampersands from being taken
    // for rich text.
    d.hintLabel->setTextFormat(Qt::PlainText);
    d.hintLabel->setWordWrap(true);
    d.hintLayout->addWidget(d.hintLabel);
    d.questionMarkFrame =
        new GUI::MFrame(d.hintAndQuestionMarkFrame, QStringLiteral("losslessSaveHintQuestionMarkFrame"));
    d.questionMarkLayout = new QHBoxLayout(d.questionMarkFrame);
    d.hintAndQuestionMarkLayout->addWidget(d.questionMarkFrame);
    d.questionMarkButton = new QPushButton(d.questionMarkFrame);
    d.questionMarkButton->setObjectName(QStringLiteral("losslessSaveHintQuestionMark"));
    d.questionMarkLayout->addWidget(d.questionMarkButton, 0, Qt::AlignTop);
    Util::ApplyWidgetStyle(d.questionMarkButton, QStringLiteral("helpButton"), "styleHint");

    d.toolTip = new ToolTipWidget(this, true, std::move(settings));
    d.toolTip->m_showOnce = true;
    // Both buttons are requested here because UpdateTranslation fetches them by role and uses the
    // pointers unchecked; dropping Ok or Cancel from this list would make it dereference null.
    d.alertBox = std::make_unique<Util::AlertBox>(Util::AlertBox::Question, QString(), QString(),
                                                  QMessageBox::Ok | QMessageBox::Cancel, nullptr,
                                                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    d.alertBox->setObjectName(QStringLiteral("resetEffectsForItemAlertBox"));

    // Has to follow the creation of the buttons, the labels, the pop-up hint and the box, since it
    // writes to them without null checks.
    UpdateTranslation();

    connect(d.losslessSaveButton, &ProgressButton::clicked, this, &ItemLosslessSaverWidget::LosslessSaveRequested);
    connect(d.losslessSaveButton, &ProgressButton::Canceled, this, &ItemLosslessSaverWidget::LosslessSaveAborted);
    connect(d.clearAllEffectsButton, &QPushButton::clicked, this, &ItemLosslessSaverWidget::ClearAllEffectsRequested);
    // A click shows the same text as hovering does, but at once. The text is read at the time of
    // the click, so a later SetTextQuestionMarkToolTip takes effect; while it is empty, QToolTip
    // shows nothing.
    connect(d.questionMarkButton, &QPushButton::clicked, this, [this] {
        QPushButton* button = m_impl->questionMarkButton;
        QToolTip::showText(button->mapToGlobal(QPoint(0, 0)), button->toolTip(), button);
    });
}

// The body runs before m_impl is destroyed, and m_impl deletes the style before the QWidget base
// destructor runs. Letting go of the style here keeps the base from holding a pointer to a deleted
// one.
ItemLosslessSaverWidget::~ItemLosslessSaverWidget()
{
    // The children still use the style while they go.
    setStyle(nullptr);
}

// Only fills in the pop-up hint; ShowToolTip brings it up, so the texts and the key should be set
// before that call. The key is stored as UTF-8.
void ItemLosslessSaverWidget::SetTextToolTip(const QString& header, const QString& body, const QString& mainWidgetName,
                                             const QString& settingsKey)
{
    auto& tip = *m_impl->toolTip;
    tip.SetHeaderText(header);
    tip.SetBodyText(body);
    tip.SetMainWidgetName(mainWidgetName);
    tip.m_settingsKey = settingsKey.toUtf8().toStdString();
}

void ItemLosslessSaverWidget::ShowToolTip()
{
    // A hidden panel has no meaningful place on the screen to attach the hint to, so the request
    // is dropped, not postponed.
    if (!isVisible())
        return;
    const ProgressButton* button = m_impl->losslessSaveButton;
    const QPoint corner = button->mapToGlobal(QPoint(button->width() - 1, 0));
    ToolTipWidget* tip = m_impl->toolTip;
    // Shown before it is moved, because the position depends on its size and a widget may not have
    // its final size until it is shown. With the button's top right pixel at (659, 300) and a hint
    // of 200x80, the hint goes to (459, 216), leaving 4 pixels between them.
    tip->Show();
    tip->move(corner.x() - tip->width(), corner.y() - tip->height() - 4);
}

void ItemLosslessSaverWidget::SetTextQuestionMarkToolTip(const QString& text)
{
    m_impl->questionMarkButton->setToolTip(text);
}

void ItemLosslessSaverWidget::SetProgress(Progress progress) { m_impl->losslessSaveButton->SetProgress(progress); }

void ItemLosslessSaverWidget::SetProgressEnabled(bool enabled)
{
    m_impl->losslessSaveButton->SetProgressEnabled(enabled);
}

void ItemLosslessSaverWidget::SetLosslessSaveEnabled(bool enabled) { m_impl->losslessSaveButton->setEnabled(enabled); }

void ItemLosslessSaverWidget::SetClearAllEffectsEnabled(bool enabled)
{
    m_impl->clearAllEffectsButton->setEnabled(enabled);
}

void ItemLosslessSaverWidget::SetClearAllEffectsToolTip(const QString& text)
{
    m_impl->clearAllEffectsButton->setToolTip(text);
}

// Blocks in a nested event loop until the user answers. The box is reused, so each call replaces
// the list from the one before. Escape counts as Cancel.
QMessageBox::StandardButton ItemLosslessSaverWidget::ShowAlertBox(const QString& informativeText)
{
    Util::AlertBox& box = *m_impl->alertBox;
    // Must come before the label is looked up: QMessageBox creates that label when it gets a
    // non-empty informative text. With an empty text there may be no label, which the null check
    // covers.
    box.setInformativeText(informativeText);
    // Effect names may come from file names: shown as they are, never as markup.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Covers only the texts fixed in this class. The header, body and tooltips passed in through the
// setters are left alone, so the host has to set them again after a language change.
void ItemLosslessSaverWidget::UpdateTranslation()
{
    auto& d = *m_impl;
    d.losslessSaveButton->SetButtonText(Tr("Save without converting"));
    d.hintLabel->setText(Tr("Save to the original format: without quality loss and almost instantly"));
    d.toolTip->SetCheckBoxText(Tr("Don't show again"));
    d.alertBox->setWindowTitle(Tr("Attention"));
    d.alertBox->setText(Tr("Can't save to the original format because the following effects are applied:"));
    d.alertBox->button(QMessageBox::Ok)->setText(Tr("Reset effects"));
    d.alertBox->button(QMessageBox::Cancel)->setText(Tr("Cancel"));
}

void ItemLosslessSaverWidget::changeEvent(QEvent* event)
{
    // The type test matters beyond saving work: setStyle in the constructor sends a StyleChange
    // event here while the child pointers are still null, and UpdateTranslation would dereference
    // them.
    if (event->type() == QEvent::LanguageChange)
        UpdateTranslation();
    QWidget::changeEvent(event);
}

// The constructor does not call this, so the layouts keep the margins given by the style until one
// of the setters runs for the first time. Layouts are nested, so the values add up: a margin of 5
// moves the save button in by 20, through mainLayout, mainContentLayout, buttonsLayout and
// losslessSaveLayout. A layout added to Impl has to be added to this list too.
void ItemLosslessSaverWidget::ApplyMargins()
{
    auto& d = *m_impl;
    for (QLayout* layout : std::initializer_list<QLayout*>{
             d.mainLayout, d.mainContentLayout, d.losslessSaveLayout, d.clearAllEffectsLayout, d.hintLayout,
             d.questionMarkLayout, d.buttonsLayout, d.hintAndQuestionMarkLayout}) {
        layout->setContentsMargins(d.leftMargin, d.topMargin, d.rightMargin, d.bottomMargin);
        // The uniform margin comes last and, as QLayout::setMargin did, sets all four sides.
        layout->setContentsMargins(d.margin, d.margin, d.margin, d.margin);
    }
}

int ItemLosslessSaverWidget::GetLeftContentMargin() const { return m_impl->leftMargin; }
int ItemLosslessSaverWidget::GetRightContentMargin() const { return m_impl->rightMargin; }
int ItemLosslessSaverWidget::GetTopContentMargin() const { return m_impl->topMargin; }
int ItemLosslessSaverWidget::GetBottomContentMargin() const { return m_impl->bottomMargin; }
int ItemLosslessSaverWidget::GetMargin() const { return m_impl->margin; }

void ItemLosslessSaverWidget::SetLeftContentMargin(int margin)
{
    m_impl->leftMargin = margin;
    ApplyMargins();
}

void ItemLosslessSaverWidget::SetRightContentMargin(int margin)
{
    m_impl->rightMargin = margin;
    ApplyMargins();
}

void ItemLosslessSaverWidget::SetTopContentMargin(int margin)
{
    m_impl->topMargin = margin;
    ApplyMargins();
}

void ItemLosslessSaverWidget::SetBottomContentMargin(int margin)
{
    m_impl->bottomMargin = margin;
    ApplyMargins();
}

// The value reaches all eight layouts at once and is applied again even when it has not changed.
void ItemLosslessSaverWidget::SetMargin(int margin)
{
    m_impl->margin = margin;
    ApplyMargins();
}

}  // namespace Tavrin::Converter
