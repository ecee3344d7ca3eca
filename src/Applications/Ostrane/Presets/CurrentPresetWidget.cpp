/*
 * Builds the preset strip in code and fills it from the data roles of a list item.
 * SetCurrentPresetItem copies the roles into the labels, picks the acceleration page and keeps a
 * clone of the item. On a language change the fixed captions are translated first and the strip is
 * then refilled from that clone, which renews the translated group name. The preset picture does
 * not come from the item and is set by its own call. Button clicks leave as signals, except those
 * of the tool-tip buttons, which are handled here.
 */
#include "src/Applications/Ostrane/Presets/CurrentPresetWidget.h"

#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace Tavrin {

namespace {

// Two translation contexts are in use: the form's texts are looked up under the bare class name,
// the tool tips under the name with its namespace. A text moved from one helper to the other would
// no longer find its translation.
QString FormTr(const char* text) { return QCoreApplication::translate("CurrentPresetWidget", text); }
QString Tr(const char* text) { return QCoreApplication::translate("Tavrin::CurrentPresetWidget", text); }

QLabel* Label(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Preset and codec names are shown literally, even if they contain something that looks like
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// One acceleration page: icon, description, tool-tip button and a spacer.
QWidget* AccelerationPage(const QString& prefix, const char* pageName, const char* holderName, int width,
                          const char* layoutName, bool fixedButton, QLabel*& icon, QLabel*& description,
                          QPushButton*& button)
{
    // Created without a parent; the stacked widget takes ownership when the page is added.
    auto* page = new QWidget;
    page->setObjectName(pageName);
    auto* holder = new QWidget(page);
    holder->setObjectName(holderName);
    // The page itself has no layout, so the row keeps this fixed place and size and does not grow
    // with the page.
    holder->setGeometry(0, 0, width, 40);
    auto* layout = new QHBoxLayout(holder);
    layout->setObjectName(layoutName);
    layout->setSpacing(8);
    layout->setContentsMargins(0, 0, 0, 0);
    // The object names are built from the prefix, so "nvidia" gives "nvidiaIconLabel"; style
    // sheets and lookups by name depend on the result. The temporary string lives until the call
    // returns, and Label stores its own copy.
    icon = Label(qPrintable(prefix + "IconLabel"), holder);
    description = Label(qPrintable(prefix + "DescriptionLabel"), holder);
    button = new QPushButton(holder);
    button->setObjectName(prefix + "TooltipButton");
    button->setMaximumSize(16, 16);
    // Without the fixed policy the button keeps its default one, still limited to 16 x 16 by the
    // maximum size.
    if (fixedButton)
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(icon);
    layout->addWidget(description);
    layout->addWidget(button);
    // The expanding spacer takes the rest of the row and keeps icon, text and button together at
    // its start.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return page;
}

}  // namespace

// Creates the widgets from left to right: the all-formats button, the picture, the names with the
// acceleration row, and the grid of properties. It has to run once before any other method uses
// the pointers, which are null until then.
void Ui_CurrentPresetWidget::setupUi(QWidget* widget)
{
    widget->setObjectName("CurrentPresetWidget");
    widget->resize(687, 125);
    auto* root = new QHBoxLayout(widget);
    root->setObjectName("horizontalLayout");
    root->setSpacing(8);
    root->setContentsMargins(16, 8, 16, 8);
    allFormatsButton = new QPushButton(widget);
    allFormatsButton->setObjectName("allFormatsButton");
    root->addWidget(allFormatsButton);
    presetIcon = Label("presetIcon", widget);
    root->addWidget(presetIcon);

    auto* names = new QVBoxLayout;
    names->setObjectName("verticalLayout");
    names->setSpacing(16);
    names->setContentsMargins(0, 8, 0, 0);
    groupNameLabel = Label("groupNameLabel", widget);
    presetNameLabel = Label("presetNameLabel", widget);
    names->addWidget(groupNameLabel);
    names->addWidget(presetNameLabel);
    auto* row = new QHBoxLayout;
    row->setObjectName("horizontalLayout_2");
    row->setSpacing(32);
    customizeButton = new QPushButton(widget);
    customizeButton->setObjectName("customizeButton");
    row->addWidget(customizeButton);
    accelerationStackedWidget = new QStackedWidget(widget);
    accelerationStackedWidget->setObjectName("accelerationStackedWidget");
    // The pages' rows are placed, not laid out: the strip keeps room for the widest.
    accelerationStackedWidget->setMinimumSize(310, 40);
    // Added first, so this empty page is the current one until a badge selects another.
    defaultPage = new QWidget;
    defaultPage->setObjectName("defaultPage");
    accelerationStackedWidget->addWidget(defaultPage);
    nvidiaPage = AccelerationPage("nvidia", "nvidiaPage", "horizontalLayoutWidget_2", 310, "horizontalLayout_3", true,
                                  nvidiaIconLabel, nvidiaDescriptionLabel, nvidiaTooltipButton);
    accelerationStackedWidget->addWidget(nvidiaPage);
    intelPage = AccelerationPage("intel", "intelPage", "horizontalLayoutWidget_3", 310, "horizontalLayout_4", true,
                                 intelIconLabel, intelDescriptionLabel, intelTooltipButton);
    accelerationStackedWidget->addWidget(intelPage);
    quickpassPage = AccelerationPage("quickpass", "quickpassPage", "horizontalLayoutWidget_4", 310,
                                     "horizontalLayout_5", true, quickpassIconLabel, quickpassDescriptionLabel,
                                     quickpassTooltipButton);
    accelerationStackedWidget->addWidget(quickpassPage);
    // This row is 260 wide where the others are 310, so the minimum width of 310 set above covers
    // it too.
    amdPage = AccelerationPage("amd", "amdPage", "horizontalLayoutWidget", 260, "horizontalLayout_6", false,
                               amdIconLabel, amdDescriptionLabel, amdTooltipButton);
    accelerationStackedWidget->addWidget(amdPage);
    row->addWidget(accelerationStackedWidget);
    names->addLayout(row);
    root->addLayout(names);

    auto* grid = new QGridLayout;
    grid->setObjectName("gridLayout");
    grid->setSpacing(8);
    grid->setContentsMargins(0, 8, 0, 0);
    // Puts a caption right-aligned into column 0 of the given grid row; its value goes into column
    // 1 of the same row.
    const auto caption = [&](const char* name, int r) {
        QLabel* label = Label(name, widget);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, r, 0);
        return label;
    };
    formatLabel = caption("formatLabel", 0);
    formatNameLabel = Label("formatNameLabel", widget);
    formatNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(formatNameLabel, 0, 1);
    resolutionLabel = caption("resolutionLabel", 1);
    resolutionValueLabel = Label("resolutionValueLabel", widget);
    grid->addWidget(resolutionValueLabel, 1, 1);
    videoLabel = caption("videoLabel", 2);
    videoCodecLabel = Label("videoCodecLabel", widget);
    grid->addWidget(videoCodecLabel, 2, 1);
    audioLabel = caption("audioLabel", 3);
    audioCodecLabel = Label("audioCodecLabel", widget);
    grid->addWidget(audioCodecLabel, 3, 1);
    root->addLayout(grid);
    root->addItem(new QSpacerItem(100, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
    // Needs every button and label it writes to, so it comes last.
    retranslateUi(widget);
}

// Sets only the fixed texts. Values taken from a preset are left alone and have to be refilled
// separately.
void Ui_CurrentPresetWidget::retranslateUi(QWidget*)
{
    allFormatsButton->setText(FormTr("All Formats"));
    customizeButton->setText(FormTr("Customize"));
    nvidiaDescriptionLabel->setText(FormTr("Nvidia Hardware Acceleration Support"));
    intelDescriptionLabel->setText(FormTr("Intel Hardware Acceleration Support"));
    quickpassDescriptionLabel->setText(FormTr("Quickpass Acceleration Support"));
    amdDescriptionLabel->setText(FormTr("AMD acceleration Support"));
    formatLabel->setText(FormTr("Format:"));
    resolutionLabel->setText(FormTr("Resolution:"));
    videoLabel->setText(FormTr("Video:"));
    audioLabel->setText(FormTr("Audio:"));
}

CurrentPresetWidget::CurrentPresetWidget(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui_CurrentPresetWidget>())
{
    // The connections below use the buttons that this call creates.
    m_ui->setupUi(this);
    connect(m_ui->customizeButton, &QPushButton::clicked, this, &CurrentPresetWidget::SettingsButtonClicked);
    connect(m_ui->allFormatsButton, &QPushButton::clicked, this, &CurrentPresetWidget::AllFormatsButtonClicked);
    // The lambda keeps only the pointer to the text, which must therefore outlive the button;
    // string literals do. The lookup happens at each click, so the tip follows the current
    // language without being renewed on a language change.
    const auto tip = [this](QPushButton* button, const char* text) {
        connect(button, &QPushButton::clicked, this,
                [button, text] { QToolTip::showText(button->mapToGlobal(QPoint(0, 0)), Tr(text)); });
    };
    tip(m_ui->nvidiaTooltipButton, "Tooltip in PresetsWidget for Nvidia Acceleration");
    tip(m_ui->intelTooltipButton, "Tooltip in PresetsWidget for Intel Acceleration");
    tip(m_ui->quickpassTooltipButton, "Tooltip in PresetsWidget for Quickpass Acceleration");
    tip(m_ui->amdTooltipButton, "Tooltip in PresetsWidget for AMD Acceleration");
}

CurrentPresetWidget::~CurrentPresetWidget() = default;

// Turns the number stored under PresetGroupTypeRole into a translated group name, looked up in the
// context of the presets panel. For example 3 gives the word for "Audio", while 9 gives an empty
// string and so blanks the group label.
QString CurrentPresetWidget::GetPresetTypeName(int type)
{
    switch (type) {
    case 0:
        return QCoreApplication::translate("PresetsWidget", "Popular");
    case 1:
        return QCoreApplication::translate("PresetsWidget", "Devices");
    case 2:
        return QCoreApplication::translate("PresetsWidget", "Video");
    case 3:
        return QCoreApplication::translate("PresetsWidget", "Audio");
    case 4:
        return QCoreApplication::translate("PresetsWidget", "Images");
    case 5:
        return QCoreApplication::translate("PresetsWidget", "Users");
    default:
        return QString();
    }
}

void CurrentPresetWidget::SetCurrentPresetItem(QListWidgetItem* item)
{
    // Tested before anything is written, so a rejected item leaves the strip whole, still showing
    // the previous preset.
    if (!item || !item->data(IPresetsWidget::PresetIdRole).isValid())
        return;
    // A text role the item lacks reads as an empty string, so its label is cleared and keeps
    // nothing of the previous preset.
    SetPresetName(item->data(IPresetsWidget::PresetNameRole).toString());
    SetGroupName(GetPresetTypeName(item->data(IPresetsWidget::PresetGroupTypeRole).toInt()));
    SetFormatName(item->data(IPresetsWidget::FormatNameRole).toString());
    SetResolution(item->data(IPresetsWidget::ResolutionRole).toString());
    SetVideoCodecName(item->data(IPresetsWidget::VideoCodecRole).toString());
    SetAudioCodecName(item->data(IPresetsWidget::AudioCodecRole).toString());
    SetAccelerationDescription(item);
    // RefillCurrentPresetItem passes the stored clone itself; replacing it then would delete the
    // very object the caller handed in. Any other item is cloned, which makes the copy a snapshot:
    // later changes to the panel's item, such as a new badge, show up only when this method is
    // called with it again.
    if (item != m_currentItem.get())
        m_currentItem.reset(item->clone());
}

void CurrentPresetWidget::RefillCurrentPresetItem()
{
    // Nothing is stored until a first valid item has been set, and the strip then stays as it is.
    if (m_currentItem)
        SetCurrentPresetItem(m_currentItem.get());
}

void CurrentPresetWidget::SetPresetIcon(const QIcon& icon)
{
    // 150 x 150 is an upper limit: QIcon may return a smaller pixmap but does not enlarge one.
    m_ui->presetIcon->setPixmap(icon.pixmap(150, 150, QIcon::Normal));
}

void CurrentPresetWidget::SetPresetName(const QString& text) { m_ui->presetNameLabel->setText(text); }
void CurrentPresetWidget::SetGroupName(const QString& text) { m_ui->groupNameLabel->setText(text); }
void CurrentPresetWidget::SetFormatName(const QString& text) { m_ui->formatNameLabel->setText(text); }
void CurrentPresetWidget::SetResolution(const QString& text) { m_ui->resolutionValueLabel->setText(text); }
void CurrentPresetWidget::SetVideoCodecName(const QString& text) { m_ui->videoCodecLabel->setText(text); }
void CurrentPresetWidget::SetAudioCodecName(const QString& text) { m_ui->audioCodecLabel->setText(text); }

void CurrentPresetWidget::SetAccelerationDescription(QListWidgetItem* item)
{
    // The item must not be null here. SetCurrentPresetItem has tested it already; a direct caller
    // has to do so itself.
    const QVariant badge = item->data(IPresetsWidget::AccelerationRole);
    if (!badge.isValid())
        return;
    switch (badge.toInt()) {
    case IPresetsWidget::QuickpassIconRole:
        m_ui->accelerationStackedWidget->setCurrentWidget(m_ui->quickpassPage);
        break;
    case IPresetsWidget::IntelIconRole:
        m_ui->accelerationStackedWidget->setCurrentWidget(m_ui->intelPage);
        break;
    case IPresetsWidget::NvencIconRole:
        m_ui->accelerationStackedWidget->setCurrentWidget(m_ui->nvidiaPage);
        break;
    case IPresetsWidget::AmfIconRole:
        m_ui->accelerationStackedWidget->setCurrentWidget(m_ui->amdPage);
        break;
    // NoAccelerationRole ends up here, as does any unknown value, so the page of an earlier preset
    // does not linger.
    default:
        m_ui->accelerationStackedWidget->setCurrentWidget(m_ui->defaultPage);
        break;
    }
}

void CurrentPresetWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Captions first, then the preset's values; of these only the group name depends on the
        // language, the rest are written again unchanged.
        m_ui->retranslateUi(this);
        RefillCurrentPresetItem();
    }
    QWidget::changeEvent(event);
}

}  // namespace Tavrin
