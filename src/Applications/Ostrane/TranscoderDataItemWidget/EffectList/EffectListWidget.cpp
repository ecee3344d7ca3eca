/*
 * Builds a frameless pop-up with a list of effect groups and a button that removes the current
 * one. Each entry holds the raw group name as its display text, which is what the removal signal
 * carries, while the icons and the translated text sit in user roles for EffectItemDelegate to
 * paint. The window has no scrolling, so each change of the entries must be followed by
 * UpdateListSize. Whatever way the pop-up is hidden, hideEvent reports it through Closed.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectListWidget.h"

#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectItemDelegate.h"
#include "Gui/MFrame.h"
#include "Gui/StyleHelpers.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/MediaListResources.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tavrin {

namespace {
QBoxLayout* Zero(QBoxLayout* box)
{
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    return box;
}
}  // namespace

// QT_TRANSLATE_NOOP only marks the literals for extraction; the lookup happens in the translate
// call at the end, whose context must stay the same "QObject" as in the marks. A new group needs a
// line here, or its entry is painted without text.
QString EffectGroupText(const QString& group)
{
    const std::string g = group.toStdString();
    const char* text = g == NAME_EFFECT_TRIM            ? QT_TRANSLATE_NOOP("QObject", "Trim")
                       : g == NAME_EFFECT_TRANSFORM     ? QT_TRANSLATE_NOOP("QObject", "Transform video")
                       : g == NAME_EFFECT_STABILIZE     ? QT_TRANSLATE_NOOP("QObject", "Stabilize video")
                       : g == NAME_EFFECT_WATERMARK     ? QT_TRANSLATE_NOOP("QObject", "Watermark")
                       : g == NAME_EFFECT_CROP          ? QT_TRANSLATE_NOOP("QObject", "Crop")
                       : g == NAME_EFFECT_ADJUST_VIDEO  ? QT_TRANSLATE_NOOP("QObject", "Adjust video")
                       : g == NAME_EFFECT_ADJUST_AUDIO  ? QT_TRANSLATE_NOOP("QObject", "Adjust audio")
                       : g == NAME_EFFECT_SUBTITLES     ? QT_TRANSLATE_NOOP("QObject", "Subtitles")
                       : g == NAME_EFFECT_EFFECTS       ? QT_TRANSLATE_NOOP("QObject", "Effects")
                       : g == NAME_EFFECT_UPSCALING     ? QT_TRANSLATE_NOOP("QObject", "Upscaling")
                                                        : nullptr;
    return text ? QCoreApplication::translate("QObject", text) : QString();
}

void Ui_EffectListWidget::SetupUi(QWidget* widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("effectListWidget"));
    // The widgets are owned by their Qt parents; the pointers kept in this class are plain
    // references to them.
    containerFrame = new GUI::MFrame(widget, QStringLiteral("containerFrame"));
    appliedEffectsFrame = new GUI::MFrame(containerFrame, QStringLiteral("appliedEffectsFrame"));
    appliedEffectsLabel = new QLabel(appliedEffectsFrame);
    appliedEffectsLabel->setObjectName(QStringLiteral("appliedEffectsLabel"));
    effectListWidgetFrame = new GUI::MFrame(containerFrame, QStringLiteral("effectListWidgetFrame"));
    effectList = new QListWidget(effectListWidgetFrame);
    effectList->setObjectName(QStringLiteral("effectList"));
    effectList->setSelectionMode(QAbstractItemView::SingleSelection);
    // No scroll bars are needed because UpdateListSize makes the frame as high as its entries.
    effectList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    effectList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    effectList->setAutoScroll(false);
    removeButtonFrame = new GUI::MFrame(containerFrame, QStringLiteral("removeButtonFrame"));
    removeButton = new QPushButton(removeButtonFrame);
    removeButton->setObjectName(QStringLiteral("removeButton"));

    auto* applied = Zero(new QHBoxLayout(appliedEffectsFrame));
    applied->addWidget(appliedEffectsLabel);
    applied->addStretch();
    auto* list = Zero(new QHBoxLayout(effectListWidgetFrame));
    list->addWidget(effectList);
    list->addStretch();
    auto* remove = Zero(new QHBoxLayout(removeButtonFrame));
    remove->addStretch();
    remove->addWidget(removeButton);
    auto* container = Zero(new QVBoxLayout(containerFrame));
    container->addWidget(appliedEffectsFrame);
    container->addWidget(effectListWidgetFrame);
    container->addStretch();
    container->addWidget(removeButtonFrame);
    auto* top = Zero(new QVBoxLayout(widget));
    top->addWidget(containerFrame);
    // Comes last because it writes to the label and the button created above.
    Retranslate(widget);
}

void Ui_EffectListWidget::Retranslate(QWidget*)
{
    appliedEffectsLabel->setText(QCoreApplication::translate("EffectListWidget", "Applied effects:"));
    removeButton->setText(QCoreApplication::translate("EffectListWidget", "Remove"));
}

EffectListWidget::EffectListWidget(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui_EffectListWidget>())
{
    InitMediaListResources();
    m_ui->SetupUi(this);
    Util::ApplyWidgetStyle(m_ui->removeButton, QStringLiteral("rejectButton"), "styleHint");
    // The view does not take ownership of a delegate, so the list is made its parent.
    m_ui->effectList->setItemDelegate(new EffectItemDelegate(m_ui->effectList));
    // The delegate's hovered look depends on State_MouseOver, which has to follow the pointer
    // while no button is held.
    m_ui->effectList->viewport()->setAttribute(Qt::WA_Hover, true);
    m_ui->effectList->setMouseTracking(true);
    Util::RemoveMacFocusBorder(m_ui->effectList);
    GUI::SetRoundedProperty(this);
    GUI::RoundWidgetCorners(this);
    connect(m_ui->removeButton, &QPushButton::clicked, this, &EffectListWidget::OnRemoveClicked);
}

EffectListWidget::~EffectListWidget() = default;

void EffectListWidget::ShowEffectsList(const QStringList& names)
{
    if (names.isEmpty())
        return;
    m_ui->effectList->clear();
    for (const auto& name : names) {
        auto* entry = new QListWidgetItem(name, m_ui->effectList);
        // The group name is also the file name of its icons. The role numbers are a contract with
        // EffectItemDelegate::paint: + 1 default, + 2 pressed, + 3 hovered, + 4 the text.
        entry->setData(Qt::UserRole + 1, QIcon(QStringLiteral(":/Item/IconsToEffectMenu/Default/%1.png").arg(name)));
        entry->setData(Qt::UserRole + 2, QIcon(QStringLiteral(":/Item/IconsToEffectMenu/Pressed/%1.png").arg(name)));
        entry->setData(Qt::UserRole + 3, QIcon(QStringLiteral(":/Item/IconsToEffectMenu/Hovered/%1.png").arg(name)));
        entry->setData(Qt::UserRole + 4, EffectGroupText(name));
    }
    // Gives the Remove button a target from the start; the first entry is therefore painted as
    // pressed.
    m_ui->effectList->setCurrentRow(0);
    UpdateListSize();
}

// Leaves the window as it is, open or not; hiding it is up to the caller.
void EffectListWidget::Clear()
{
    m_ui->effectList->clear();
    UpdateListSize();
}

void EffectListWidget::UpdateListSize()
{
    // 24 is the row height from EffectItemDelegate::sizeHint, so three entries give 84 and an
    // empty list 12. Equal minimum and maximum pin the frame to that height, then the sizes are
    // adjusted from the inside out so the window also shrinks after a removal.
    const int h = 24 * m_ui->effectList->count() + 12;
    m_ui->effectListWidgetFrame->setMinimumHeight(h);
    m_ui->effectListWidgetFrame->setMaximumHeight(h);
    m_ui->containerFrame->adjustSize();
    adjustSize();
}

int EffectListWidget::GetEntryCount() const { return m_ui->effectList->count(); }
QListWidget* EffectListWidget::GetList() const { return m_ui->effectList; }
QPushButton* EffectListWidget::GetRemoveButton() const { return m_ui->removeButton; }

void EffectListWidget::OnRemoveClicked()
{
    auto* current = m_ui->effectList->currentItem();
    if (!current)
        return;
    // Sent while the entry is still in the list, so handlers run before it is deleted and the
    // entry has to outlive them.
    emit RemoveEffectsGroupRequested(current->data(Qt::DisplayRole).toString());
    // takeItem hands the entry over to the caller, who must delete it.
    delete m_ui->effectList->takeItem(m_ui->effectList->row(current));
    UpdateListSize();
    if (m_ui->effectList->count() == 0)
        hide();
}

void EffectListWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A pop-up also hides by itself on a click outside, so this is the one place that catches that
    // as well as calls to hide(). Hiding an already hidden window sends no event and hence no
    // signal.
    emit Closed();
}

void EffectListWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->Retranslate(this);
    QWidget::changeEvent(event);
}

}  // namespace Tavrin
