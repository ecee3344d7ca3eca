/*
 * Shows the bar above the file list as two stacked pages, one for normal and one for join mode,
 * and keeps the values behind their labels. Each value setter stores its value in Impl and
 * rebuilds the labels that show it, so a new language or caption style can rebuild all of them
 * from the stored values through Retranslate. User actions on the check box and the buttons leave
 * as signals. SizeHolder keeps the two frequently changing labels of the normal page from
 * triggering a layout of the window, and the join status goes through the informator to the status
 * widget.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"

#include "Gui/DropDownButton.h"
#include "Gui/ExtendedLabel.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/MediaListResources.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemTableContainer.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/StatusWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace Tavrin {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("ItemListHeader", text); }

// Returns the box with its own type, so creation and reset fit into one expression.
template <class Box>
Box* Zero(Box* box)
{
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    return box;
}

// The object name is derived from the member's name passed as text. Changing that text changes the
// object name, and with it whatever finds the widget by name.
template <class W>
W* Named(W* widget, const char* member)
{
    widget->setObjectName(Util::removeClassMemberPrefix(QString::fromLatin1(member)));
    return widget;
}

// The format is fixed to rich text because the labels receive the HTML built by Impl::Line;
// nothing is left to Qt's detection.
QLabel* RichLabel(QWidget* parent, const char* member)
{
    auto* label = Named(new QLabel(parent), member);
    label->setTextFormat(Qt::RichText);
    return label;
}

// Adding the widgets to the cell's layout also makes the cell their parent, whatever parent they
// were created with. With minimum set, the cell cannot be squeezed below what its contents need.
GUI::MFrame* Cell(QWidget* parent, const char* name, std::initializer_list<QWidget*> widgets, bool minimum = true)
{
    auto* cell = new GUI::MFrame(parent, QString::fromLatin1(name));
    auto* box = Zero(new QHBoxLayout(cell));
    if (minimum)
        box->setSizeConstraint(QLayout::SetMinimumSize);
    for (auto* w : widgets)
        box->addWidget(w);
    return cell;
}

// A value label (a count, a size) whose size follows its text asks the whole window for
// a new layout at each new value. Held at the size its layout gave it, it only repaints;
// a text that needs more room widens it once, and a new font or style lets it go to be
// laid out and held again.
class SizeHolder : public QObject {
public:
    // The holder is a child of its label, so it is deleted with it and the reference below stays
    // valid for the holder's whole life. No one else may delete it.
    explicit SizeHolder(QLabel& label) : QObject(&label), m_label(label) { label.installEventFilter(this); }

    // A width of its own (0: its text's); the height is always the one it was laid out at.
    void SetWidth(int width)
    {
        // Remembered even when it is 0, because Fit and the release in eventFilter both decide by
        // it.
        m_width = width;
        if (width > 0)
            m_label.setFixedWidth(width);
    }

    // After a new text.
    void Fit()
    {
        // Before the first hold the layout still sets the size, and a label with a width of its
        // own does not follow its text.
        if (!m_held || m_width > 0)
            return;
        const int needed = m_label.sizeHint().width();
        // Grows only. Held at 90 pixels, a text that needs 80 changes nothing and one that needs
        // 104 widens the label to 104, where it stays when the text gets shorter again.
        if (needed > m_label.width())
            m_label.setFixedSize(needed, m_label.height());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
            // Only a size received while visible is held; a hidden label may not have its final
            // place in the layout yet.
            if (m_label.isVisible()) {
                // Fixing the label at the size it already has causes no further resize, so this
                // does not call itself again.
                m_label.setFixedSize(m_label.size());
                m_held = true;
            }
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (m_held) {
                m_held = false;
                // Undoes both limits that setFixedSize set, so the layout can choose anew and the
                // next resize holds the result. With a width of 140 the limits become 140 x 0 and
                // 140 x QWIDGETSIZE_MAX; with 0 the width is free as well.
                m_label.setMinimumSize(m_width, 0);
                m_label.setMaximumSize(m_width > 0 ? m_width : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            }
            break;
        default:
            break;
        }
        // The label must still handle the event itself; the filter only watches.
        return false;
    }

private:
    QLabel& m_label;
    int m_width = 0;
    bool m_held = false;
};

void SetHeldText(QLabel* label, SizeHolder* holder, const QString& text)
{
    // Fitting lays the rich text out again: not for the same text.
    if (label->text() == text)
        return;
    label->setText(text);
    // Has to follow setText, since Fit measures the label's current text.
    if (holder)
        holder->Fit();
}

}  // namespace

// Values, captions and widgets of the header. The widgets belong to their Qt parents and the two
// holders to their labels; of the pointers here only the informator is owned.
struct ItemListHeader::Impl {
    ItemListHeader* owner = nullptr;
    size_t selected = 0;
    size_t total = 0;
    // The sizes and the duration arrive as finished text and are kept so that a change of language
    // or style can rebuild their lines without asking the caller again.
    QString normalOutputSize;
    QString joinOutputSize;
    QString duration;
    QString descriptionTextStyle;
    // The captions are already translated; Retranslate fills them, and the refresh methods below
    // rely on that.
    QString selectedCaption;
    QString outputSizeCaption;
    QString durationCaption;

    QCheckBox* m_selectAllFilesCheckBox = nullptr;
    QLabel* m_textFileTotalNormalModeLabel = nullptr;
    QLabel* m_imageOutputSizeNormalModeLabel = nullptr;
    QLabel* m_textOutputSizeNormalModeLabel = nullptr;
    QLabel* m_textFileTotalJoinModeLabel = nullptr;
    QLabel* m_imageOutputSizeJoinModeLabel = nullptr;
    QLabel* m_textOutputSizeJoinModeLabel = nullptr;
    QLabel* m_textDurationLabel = nullptr;
    QPushButton* m_removeAllFilesButton = nullptr;
    Converter::StatusWidget* m_statusWidget = nullptr;
    GUI::DropDownButton* m_joinFileNameButton = nullptr;
    Gui::ExtendedLabel* m_joinFileNameLabel = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    SizeHolder* counterHolder = nullptr;
    SizeHolder* sizeHolder = nullptr;
    // Works on m_statusWidget. It goes with Impl, before the base class destructor deletes the
    // child widgets, so the status widget outlives it.
    std::unique_ptr<ConversionStatusInformator> informator;

    QString Styled(const QString& caption) const
    {
        // The two-string form of arg replaces both places in one pass, so a "%1" inside the style
        // or the caption is not taken for a placeholder.
        return QStringLiteral("<div style=\"%1\">%2</div>").arg(descriptionTextStyle, caption.toHtmlEscaped());
    }
    // Rich text cannot share a line with a styled div; the caption and the value stay on
    // one line as a table row.
    QString Line(const QString& caption, const QString& value) const
    {
        // The value is escaped as well: a text such as "<1 MB" would otherwise be read as the
        // start of a tag. The non-breaking space keeps a gap between caption and value.
        return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\"><tr><td>%1</td><td>&nbsp;%2</td></tr></table>")
            .arg(Styled(caption), value.toHtmlEscaped());
    }
    // With 3 of 12 files selected the normal page shows "3/12" and the join page just "12", as it
    // has no selection.
    void RefreshCounters()
    {
        SetHeldText(m_textFileTotalNormalModeLabel, counterHolder,
                    Line(selectedCaption, QStringLiteral("%1/%2").arg(selected).arg(total)));
        m_textFileTotalJoinModeLabel->setText(Line(selectedCaption, QString::number(total)));
    }
    // Measures the total in both places, the longest count as long as the selection does not
    // exceed it. With 120 files the width is that of "Selected Files: 120/120" plus 16 pixels, so
    // going from 0 to 120 selected needs no new width. Only a new total or a new caption does.
    void RefreshCounterWidth()
    {
        const QFontMetrics fm(m_textFileTotalNormalModeLabel->font());
        counterHolder->SetWidth(
            fm.horizontalAdvance(QStringLiteral("%1 %2/%3").arg(selectedCaption).arg(total).arg(total)) + 16);
    }
    void RefreshNormalSize()
    {
        SetHeldText(m_textOutputSizeNormalModeLabel, sizeHolder, Line(outputSizeCaption, normalOutputSize));
    }
    void RefreshJoinSize() { m_textOutputSizeJoinModeLabel->setText(Line(outputSizeCaption, joinOutputSize)); }
    void RefreshDuration() { m_textDurationLabel->setText(Line(durationCaption, duration)); }
    // The captions are set first because each refresh below builds its line from them. All widgets
    // and both holders must exist by then. Besides a language change, a new caption style also
    // comes through here, since the style is written into every line.
    void Retranslate()
    {
        selectedCaption = Tr("Selected Files:");
        outputSizeCaption = Tr("Output size:");
        durationCaption = Tr("Duration:");
        m_removeAllFilesButton->setToolTip(Tr("Remove selected files"));
        RefreshCounterWidth();
        RefreshCounters();
        RefreshNormalSize();
        RefreshJoinSize();
        RefreshDuration();
    }
};

ItemListHeader::ItemListHeader(QWidget* parent) : GUI::MFrame(parent), m_impl(std::make_unique<Impl>())
{
    InitMediaListResources();
    auto& d = *m_impl;
    d.owner = this;
    setObjectName(QStringLiteral("itemListHeader"));
    // Most widgets start as children of the header and move to their page when they are added to a
    // layout there.
    d.m_stackedWidget = Named(new QStackedWidget(this), "m_stackedWidget");
    d.m_selectAllFilesCheckBox = Named(new QCheckBox(this), "m_selectAllFilesCheckBox");
    d.m_textFileTotalNormalModeLabel = RichLabel(this, "m_textFileTotalNormalModeLabel");
    d.m_imageOutputSizeNormalModeLabel = Named(new QLabel(this), "m_imageOutputSizeNormalModeLabel");
    d.m_textOutputSizeNormalModeLabel = RichLabel(this, "m_textOutputSizeNormalModeLabel");
    d.m_textFileTotalJoinModeLabel = RichLabel(this, "m_textFileTotalJoinModeLabel");
    d.m_imageOutputSizeJoinModeLabel = Named(new QLabel(this), "m_imageOutputSizeJoinModeLabel");
    d.m_textOutputSizeJoinModeLabel = RichLabel(this, "m_textOutputSizeJoinModeLabel");
    d.m_textDurationLabel = RichLabel(this, "m_textDurationLabel");
    d.m_removeAllFilesButton = Named(new QPushButton(this), "m_removeAllFilesButton");
    d.m_statusWidget = Named(new Converter::StatusWidget(this), "m_statusWidget");
    d.m_joinFileNameButton = Named(new GUI::DropDownButton(this), "m_joinFileNameButton");
    d.m_joinFileNameLabel = Named(new Gui::ExtendedLabel(this), "m_joinFileNameLabel");
    // Needs the finished status widget, which it gets for good here.
    d.informator = std::make_unique<ConversionStatusInformator>(d.m_statusWidget, nullptr);
    // Only where nothing follows that would move with a narrower text: the counter has its
    // own width, and a stretch follows the size. The join bar's cells close up on each other.
    d.counterHolder = new SizeHolder(*d.m_textFileTotalNormalModeLabel);
    d.sizeHolder = new SizeHolder(*d.m_textOutputSizeNormalModeLabel);

    // Normal page.
    auto* normal = new ItemTableContainer(d.m_stackedWidget);
    normal->setObjectName(QStringLiteral("normalModeFrame"));
    // Without the minimum size constraint, unlike the cells of the join page.
    auto* checkFrame = Cell(normal, "selectAllFilesCheckBoxFrame", {d.m_selectAllFilesCheckBox}, false);
    auto* fileTotalImage = new QLabel(normal);
    fileTotalImage->setObjectName(QStringLiteral("imageFileTotalLabel"));
    auto* left = Zero(new QHBoxLayout);
    left->addWidget(checkFrame);
    left->addWidget(fileTotalImage);
    left->addWidget(d.m_textFileTotalNormalModeLabel);
    left->addWidget(d.m_removeAllFilesButton);
    // Keeps the controls together at the left; the free room goes behind the button.
    left->addStretch();
    normal->FillLeftFrame(left);
    auto* emptyLabel = new QLabel(normal);
    emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    emptyLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* middle = Zero(new QHBoxLayout);
    middle->addWidget(emptyLabel);
    normal->FillMiddleLabelFrame(middle);
    auto* first = Zero(new QHBoxLayout);
    first->setSizeConstraint(QLayout::SetMinimumSize);
    first->addWidget(Util::createSpacer(QStringLiteral("imageOutpuSizeSpacer"), normal));
    first->addWidget(d.m_imageOutputSizeNormalModeLabel);
    first->addWidget(d.m_textOutputSizeNormalModeLabel);
    // The free room goes to this stretch, so a wider size text takes from it and moves no
    // neighbour.
    first->addStretch();
    normal->FillFirstMiddleFrame(first);

    // Join page.
    auto* join = new GUI::MFrame(d.m_stackedWidget, QStringLiteral("joinModeFrame"));
    auto* joinTotalImage = new QLabel(join);
    joinTotalImage->setObjectName(QStringLiteral("imageFileTotalLabel"));
    auto* durationImage = new QLabel(join);
    durationImage->setObjectName(QStringLiteral("imageDurationLabel"));
    d.m_joinFileNameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Cutting in the middle keeps both ends of a long file name readable, the extension included.
    d.m_joinFileNameLabel->SetElideMode(Gui::ExtendedLabel::ElideMiddle);
    auto* nameCell = new GUI::MFrame(join, QStringLiteral("fileNameCell"));
    auto* nameBox = Zero(new QHBoxLayout(nameCell));
    nameBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    nameBox->addWidget(d.m_joinFileNameLabel, 1);
    nameBox->addWidget(d.m_joinFileNameButton);
    auto* joinBox = Zero(new QHBoxLayout(join));
    joinBox->addWidget(Cell(join, "filesTotalCell", {joinTotalImage, d.m_textFileTotalJoinModeLabel}));
    joinBox->addWidget(Cell(join, "filesOutputSizeCell", {d.m_imageOutputSizeJoinModeLabel, d.m_textOutputSizeJoinModeLabel}));
    joinBox->addWidget(Cell(join, "durationCell", {durationImage, d.m_textDurationLabel}));
    // The name cell is the only one with a stretch factor, so it takes the room that the others
    // leave.
    joinBox->addWidget(nameCell, 1);
    joinBox->addStretch();
    // Placed after the stretch, which keeps the status at the right end of the bar.
    joinBox->addWidget(Cell(join, "errorInfoCell", {d.m_statusWidget}));

    Util::installLayoutController(join);

    // The order of the pages is their index, and SetModeView passes the mode on as that index.
    // Swapping these lines or renumbering ItemListViewMode would show the wrong page.
    d.m_stackedWidget->addWidget(normal);
    d.m_stackedWidget->addWidget(join);
    Zero(new QHBoxLayout(this))->addWidget(d.m_stackedWidget);

    Util::ApplyWidgetStyle(d.m_removeAllFilesButton, QStringLiteral("smallButton"), "styleHint");
    Util::ApplyWidgetStyle(d.m_joinFileNameButton, QStringLiteral("smallButton"), "styleHint");
    // A click on one of these leaves the keyboard focus where it was.
    for (QWidget* w : std::initializer_list<QWidget*>{d.m_selectAllFilesCheckBox, d.m_removeAllFilesButton, d.m_joinFileNameButton})
        w->setFocusPolicy(Qt::NoFocus);
    // In a dialog an auto-default button could be triggered by the Enter key, which must not
    // remove files.
    d.m_removeAllFilesButton->setAutoDefault(false);

    // Gives all labels their first text; this needs every widget and both holders from above.
    d.Retranslate();

    // Runs for changes by the user; SetChecked blocks the signal. Any state but unchecked counts
    // as checked, a partial one included. The remove button follows at once, and the action is
    // counted in the statistics.
    connect(d.m_selectAllFilesCheckBox, &QCheckBox::stateChanged, this, [this](int state) {
        const bool checked = state != Qt::Unchecked;
        emit SelectAllFiles(checked);
        m_impl->m_removeAllFilesButton->setEnabled(checked);
        auto& statistics = Converter::MainWindowStatisticsHandler::GetInstance();
        if (checked)
            statistics.OnCheckedAllFiles();
        else
            statistics.OnUncheckedAllFiles();
    });
    connect(d.m_removeAllFilesButton, &QPushButton::clicked, this, &ItemListHeader::RemoveSelectedItems);
    // The button travels with the signal, so a receiver can place its editor next to it.
    connect(d.m_joinFileNameButton, &QPushButton::clicked, this,
            [this] { emit EditJoinedFileNameRequested(m_impl->m_joinFileNameButton); });
    d.m_stackedWidget->setCurrentIndex(Normal);
}

// Impl is a complete type only in this file, so the unique_ptr to it has to be destroyed here.
ItemListHeader::~ItemListHeader() = default;

const ItemListHeader::Impl& ItemListHeader::GetImpl() const { return *m_impl; }

// Every row's change tells the counts again, mostly unchanged: measuring the counter's
// text each time was a twentieth of the window's work while ten thousand files loaded.
void ItemListHeader::SetSelectedFilesCount(size_t count)
{
    if (m_impl->selected == count)
        return;
    m_impl->selected = count;
    m_impl->RefreshCounters();
}

void ItemListHeader::SetTotalFilesCount(size_t count)
{
    if (m_impl->total == count)
        return;
    m_impl->total = count;
    m_impl->RefreshCounters();
    // The reserved width depends on the total alone, which is why SetSelectedFilesCount does
    // without this call.
    m_impl->RefreshCounterWidth();
}

void ItemListHeader::SetNormalOutputSize(const QString& size)
{
    m_impl->normalOutputSize = size;
    m_impl->RefreshNormalSize();
}

void ItemListHeader::SetJoinOutputSize(const QString& size)
{
    m_impl->joinOutputSize = size;
    m_impl->RefreshJoinSize();
}

void ItemListHeader::SetDuration(const QString& duration)
{
    m_impl->duration = duration;
    m_impl->RefreshDuration();
}

// Switches the icon and text of both pages together, so a later change of mode needs no second
// call.
void ItemListHeader::SetOutputSizeVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_impl->m_imageOutputSizeNormalModeLabel, m_impl->m_textOutputSizeNormalModeLabel,
                                                     m_impl->m_imageOutputSizeJoinModeLabel, m_impl->m_textOutputSizeJoinModeLabel})
        w->setVisible(visible);
}

void ItemListHeader::SetDescriptionTextStyle(const QString& style)
{
    m_impl->descriptionTextStyle = style;
    // The style is part of each line's HTML, so every label has to be built again.
    m_impl->Retranslate();
}

QString ItemListHeader::GetDescriptionTextStyle() const { return m_impl->descriptionTextStyle; }

// Reflects a state that was set elsewhere. With the signal blocked nothing gets selected and no
// statistics are counted, but the remove button is not touched either;
// UpdateRemoveSelectedItemsButtonEnabled sets it.
void ItemListHeader::SetChecked(bool checked)
{
    const QSignalBlocker blocker(m_impl->m_selectAllFilesCheckBox);
    m_impl->m_selectAllFilesCheckBox->setChecked(checked);
}

void ItemListHeader::SetModeView(ItemListViewMode mode) { m_impl->m_stackedWidget->setCurrentIndex(mode); }

void ItemListHeader::SetJoinName(const QString& name)
{
    m_impl->m_joinFileNameLabel->SetOriginalText(name);
    UpdateExtendedLabelMaxWidth(m_impl->m_joinFileNameLabel);
}

// Has to come before SetErrorInfo for the same failure, because that method looks at the status
// widget's mode.
void ItemListHeader::UpdateJoinConversionStatus(DataItemStatus status, const Proc::ProcessingError& error)
{
    m_impl->informator->UpdateConversionStatus(status, error);
}

void ItemListHeader::SetJoinBatchPaused(bool paused) { m_impl->informator->SetBatchPaused(paused); }

void ItemListHeader::SetErrorInfo(ConversionStatusInformator::ErrorInfo info)
{
    // The mode is read now, so the status must already be up to date. Outside the error mode, or
    // without a message, the tooltip is cleared, which also drops a note left by
    // SetJoinFinishedNote.
    const bool failed = m_impl->m_statusWidget->GetMode() == Converter::StatusWidget::Error;
    // The message is rich text; as such a long one wraps instead of passing the window's width.
    m_impl->m_statusWidget->setToolTip(failed && !info.message.isEmpty() ? QStringLiteral("<qt>%1</qt>").arg(info.message)
                                                                         : QString());
    // Moved only here, after the message has been used for the tooltip.
    m_impl->informator->SetErrorInfo(std::move(info));
}

void ItemListHeader::ShowJoinRefused(const QString& cause)
{
    // The error mode must be set before the call of SetErrorInfo below, which shows the cause as
    // tooltip only in that mode.
    m_impl->m_statusWidget->SetMode(Converter::StatusWidget::Error);
    m_impl->m_statusWidget->SetText(QCoreApplication::translate("DataItemWidget", "Cannot be joined"));
    // Starts from the informator's present info, so the fields other than the message and the low
    // volume flag keep their values.
    ConversionStatusInformator::ErrorInfo info = m_impl->informator->GetErrorInfo();
    info.message = cause;
    info.lowVolume = false;
    SetErrorInfo(std::move(info));
}

// Shares the tooltip with SetErrorInfo; the later call wins.
void ItemListHeader::SetJoinFinishedNote(const QString& note) { m_impl->m_statusWidget->setToolTip(note); }

void ItemListHeader::UpdateRemoveSelectedItemsButtonEnabled(bool enabled) { m_impl->m_removeAllFilesButton->setEnabled(enabled); }

// Rebuilds the texts from the stored values before the base class handles the event.
void ItemListHeader::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_impl->Retranslate();
    GUI::MFrame::changeEvent(event);
}

}  // namespace Tavrin
