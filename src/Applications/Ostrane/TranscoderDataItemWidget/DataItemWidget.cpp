/*
 * Shows one media item as a list row: first a light loading page, then a full page with source,
 * output, status and buttons. Update() reads the item's roles through the row's index and
 * refreshes the widgets; once the status has left Analyzing it also starts the full page, either
 * at once or in steps through RowPageBuilder. Until FinishMainUI() clears simpleMode the full page
 * may be missing or half made, so code touching its widgets checks that flag or the pointer it
 * needs. User actions go the other way: ConnectMainUI() turns clicks into signals carrying the
 * index or uid, and the row leaves changes of item data to their receivers.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"

#include "Conf/FormatSupport.h"
#include "Conf/IFormatFile.h"
#include "Gui/ComboBoxButton.h"
#include "Gui/DropDownButton.h"
#include "Gui/ExtendedLabel.h"
#include "Gui/IconButton.h"
#include "Gui/MFrame.h"
#include "Gui/StyleHelpers.h"
#include "Gui/TailDotsLabel.h"
#include "GuiUtil/Formats.h"
#include "GuiUtil/WidgetUtils.h"
#include "Items/Details/ItemViewProxy.h"
#include "src/Applications/Ostrane/MediaFileDataHelper.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForMediaStreams.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForSubtitleStreams.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ConversionStatusInformator.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemTableContainer.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/RowPageBuilder.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/StatusWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QPointer>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace Tavrin {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("DataItemWidget", text); }
// The third argument is part of the lookup key, so the same English text can have two
// translations: "File not found" is used both through Tr() for names and through this function for
// the status line.
QString TrStatus(const char* text)
{
    return QCoreApplication::translate("DataItemWidget", text, "Status of the input file in the main table.");
}

// Returns the box it was given, so a layout can be created, stripped of margins and spacing, and
// used in one expression.
template <class Box>
Box* Zero(Box* box)
{
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // File names and other item texts can contain characters that look like markup; plain text
    // shows them as they are written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

Gui::ExtendedLabel* MakeExtendedLabel(QWidget* parent, const char* name)
{
    auto* label = new Gui::ExtendedLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The cells of the row's grids ignore their contents' widths, so that a grid's columns
// split it evenly and sit at the same place in every row; long texts elide instead.
constexpr QSizePolicy::Policy CellPolicy = QSizePolicy::Ignored;

std::string Lower(const QVariant& v) { return v.toString().toLower().toUtf8().toStdString(); }

// A missing status becomes -1 instead of the 0 that toInt() would return, so it is not mistaken
// for whatever status has the value 0. A protected file does not count as unreadable here, though
// DisableEditableIfNeeded() locks its controls too.
bool IsUnreadable(const QVariant& status)
{
    const int s = status.isValid() ? status.toInt() : -1;
    return s == DataItemStatusCannotOpen || s == DataItemStatusDamaged;
}

// Builds one icon-and-text cell and hands the two labels back through the reference parameters,
// while the frame owns them as its children. The frame ignores its content's width so that the
// grid decides it, and the value label takes the room left beside the icon.
GUI::MFrame* MakeInfoFrame(QWidget* parent, const char* name, QLabel*& icon, const char* iconName,
                           Gui::ExtendedLabel*& value, const char* valueName)
{
    auto* frame = new GUI::MFrame(parent, QString::fromLatin1(name));
    frame->setSizePolicy(CellPolicy, QSizePolicy::Fixed);
    icon = MakeLabel(frame, iconName);
    value = MakeExtendedLabel(frame, valueName);
    value->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    auto* box = Zero(new QHBoxLayout(frame));
    box->setSizeConstraint(QLayout::SetMinimumSize);
    box->addWidget(icon, 0);
    box->addWidget(value, 1);
    box->addStretch();
    return frame;
}

// The stream choosers measure their text while they are made, which polishes them before
// they carry the name the style sheet knows them by: polished again under their name.
void NameChooser(QWidget* chooser, const QString& name)
{
    chooser->setObjectName(name);
    // A chooser that is not polished yet needs nothing more: its first polish will already see the
    // name.
    if (chooser->testAttribute(Qt::WA_WState_Polished)) {
        chooser->style()->unpolish(chooser);
        chooser->style()->polish(chooser);
    }
}

// The last entry of a stream list is not a track: UpdateFileStreams() drops it from the audio
// labels and the edit handler counts size minus one. So two entries mean one track, and a list
// with a single entry means none.
bool HasStreams(const QVariant& list) { return list.isValid() && list.toStringList().size() >= 2; }

// Re-polishing through the style sheet re-reads the pictures of its rules: a row that
// refreshes with the same hint keeps its polish, and a widget not polished yet takes the
// hint with its first polish.
void SetStyleHint(QWidget* widget, const QString& value)
{
    if (widget->property("styleHint").toString() == value)
        return;
    if (widget->testAttribute(Qt::WA_WState_Polished))
        Util::ApplyWidgetStyle(widget, value, "styleHint");
    else
        widget->setProperty("styleHint", value);
}

}  // namespace

// Holds the widgets of both pages. Pointers of the main page stay null until the part that makes
// them has run. The widgets belong to their Qt parents; the informator has no parent and belongs
// to this struct.
struct DataItemWidget::UI {
    // True until the whole main page exists. During a build in steps it is still true while some
    // of the pointers below are already set.
    bool simpleMode = true;
    // This text and the next are the two halves of one label. UpdateFileInfo() writes the
    // container, UpdateFileStreams() the codec, and each then has the label put together again.
    QString outputContainerText;
    QString outputCodecText;
    std::unique_ptr<ConversionStatusInformator> informator;

    QStackedWidget* containerStackWidget = nullptr;
    GUI::MFrame* loadingFrame = nullptr;
    QLabel* loadingLabel = nullptr;
    Gui::ExtendedLabel* loadingFileName = nullptr;

    ItemTableContainer* mainModeFrame = nullptr;
    QCheckBox* selectItemCheckBox = nullptr;
    QLabel* videoPreview = nullptr;
    GUI::MFrame* previewTimeFrame = nullptr;
    QLabel* clockLabel = nullptr;
    QLabel* durationLabel = nullptr;
    QPushButton* playButton = nullptr;
    GUI::DropDownButton* starButton = nullptr;
    QProgressBar* conversionProgress = nullptr;
    QLabel* previewOverlayLabel = nullptr;
    GUI::MFrame* beforeConversionInfoFrame = nullptr;
    GUI::MFrame* inputFileNameFrame = nullptr;
    Gui::ExtendedLabel* inputFileName = nullptr;
    GUI::MFrame* inputFileContainerFrame = nullptr;
    QLabel* inputFileContainerIcon = nullptr;
    Gui::ExtendedLabel* inputFileContainer = nullptr;
    GUI::MFrame* inputFileSizeFrame = nullptr;
    QLabel* inputFileSizeIcon = nullptr;
    Gui::ExtendedLabel* inputFileSize = nullptr;
    GUI::MFrame* inputFileResolutionFrame = nullptr;
    QLabel* inputFileResolutionIcon = nullptr;
    Gui::ExtendedLabel* inputFileResolution = nullptr;
    GUI::MFrame* inputFileCodecFrame = nullptr;
    QLabel* inputFileCodecIcon = nullptr;
    Gui::ExtendedLabel* inputFileCodec = nullptr;
    QLabel* transitionArrow = nullptr;
    GUI::MFrame* outputFileNameFrame = nullptr;
    GUI::TailDotsLabel* outputFileName = nullptr;
    GUI::DropDownButton* outputFileNameEditButton = nullptr;
    GUI::MFrame* outputFileContainerFrame = nullptr;
    QLabel* outputFileContainerIcon = nullptr;
    Gui::ExtendedLabel* outputFileContainer = nullptr;
    GUI::MFrame* outputFileSizeFrame = nullptr;
    GUI::ComboBoxButton* outputQualityWidget = nullptr;
    GUI::MFrame* outputFileResolutionFrame = nullptr;
    QLabel* outputFileResolutionIcon = nullptr;
    Gui::ExtendedLabel* outputFileResolution = nullptr;
    GUI::MFrame* audioStreamsFrame = nullptr;
    ComboBoxForMediaStreams* audioStreamsWidget = nullptr;
    ComboBoxForSubtitleStreams* subtitleStreamsWidget = nullptr;
    Converter::StatusWidget* statusWidget = nullptr;
    GUI::IconButton* editItemButton = nullptr;
    QPushButton* deleteItemButton = nullptr;

    explicit UI(QWidget* owner);
    void CreateMainUI(QWidget* owner, const QModelIndex& index);
    // The main page in parts, each a step of a page built in steps: the page with its
    // column frames, then what fills each column.
    void CreatePage();
    void CreateLeft();
    void CreateMiddle();
    void CreateOutputDetails(std::uint32_t uid);
    void CreateRight();
    void FinishMainUI(QWidget* owner);
    void UpdateTranslation(QWidget* owner);
};

// Makes just the loading page, so a new row is cheap until its file has been analysed. The page is
// added first and so has index 0 in the stack.
DataItemWidget::UI::UI(QWidget* owner)
{
    containerStackWidget = new QStackedWidget(owner);
    containerStackWidget->setObjectName(QStringLiteral("containerStackWidget"));
    loadingFrame = new GUI::MFrame(containerStackWidget, QStringLiteral("loadingFrame"));
    loadingLabel = MakeLabel(loadingFrame, "loadingLabel");
    loadingLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    loadingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    loadingFileName = MakeExtendedLabel(loadingFrame, "loadingFileName");
    loadingFileName->setWordWrap(false);
    loadingFileName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    loadingFileName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    loadingFileName->SetElideMode(Gui::ExtendedLabel::ElideMiddle);
    auto* loadingBox = Zero(new QHBoxLayout);
    loadingBox->addWidget(loadingLabel, 0);
    loadingBox->addWidget(loadingFileName, 1);
    auto* loadingOuter = Zero(new QHBoxLayout(loadingFrame));
    loadingOuter->addLayout(loadingBox);
    // Centring the inner box keeps the caption and the file name together in the middle of the row
    // instead of spreading them over its width.
    loadingOuter->setAlignment(loadingBox, Qt::AlignCenter);
    containerStackWidget->addWidget(loadingFrame);
    auto* rowBox = Zero(new QVBoxLayout(owner));
    rowBox->addWidget(containerStackWidget);
}

// Makes the page in one go, with the same parts in the same order as BuildNextStep(). CreatePage()
// must come first because the others put their widgets into its frames, CreateOutputDetails() lays
// out cells made by CreateMiddle(), and FinishMainUI() touches widgets from several parts.
void DataItemWidget::UI::CreateMainUI(QWidget* owner, const QModelIndex& index)
{
    CreatePage();
    CreateLeft();
    CreateMiddle();
    // A row without an item, such as the one the delegate builds once in advance, passes uid 0.
    CreateOutputDetails(index.isValid() ? index.data(ItemUidRole).toUInt() : 0);
    CreateRight();
    FinishMainUI(owner);
}

void DataItemWidget::UI::CreatePage()
{
    // Made in the stack (hidden until shown), so no widget of it changes parent later: a
    // new parent re-applies the style to the whole subtree.
    mainModeFrame = new ItemTableContainer(containerStackWidget);
    mainModeFrame->setObjectName(QStringLiteral("mainModeFrame"));
    // Added after the loading page, this becomes index 1, the number ShowMainPage() switches to.
    // Adding it does not change the current page, so the loading page stays in sight while the
    // rest is built.
    containerStackWidget->addWidget(mainModeFrame);
}

void DataItemWidget::UI::CreateLeft()
{
    // Left frame: check box, preview with its overlay controls, the source's information.
    selectItemCheckBox = new QCheckBox(mainModeFrame);
    selectItemCheckBox->setObjectName(QStringLiteral("selectItemCheckBox"));
    videoPreview = MakeLabel(mainModeFrame, "videoPreview");
    videoPreview->setAlignment(Qt::AlignCenter);
    // The time, buttons and progress bar are children of the preview label and are laid out inside
    // it, so they lie on top of the picture.
    previewTimeFrame = new GUI::MFrame(videoPreview, QStringLiteral("previewTimeFrame"));
    clockLabel = MakeLabel(previewTimeFrame, "clockLabel");
    durationLabel = MakeLabel(previewTimeFrame, "durationLabel");
    auto* timeBox = Zero(new QHBoxLayout(previewTimeFrame));
    timeBox->addStretch();
    timeBox->addWidget(clockLabel, 0, Qt::AlignRight | Qt::AlignVCenter);
    timeBox->addWidget(durationLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    timeBox->addStretch();
    playButton = new QPushButton(videoPreview);
    playButton->setObjectName(QStringLiteral("playButton"));
    starButton = new GUI::DropDownButton(videoPreview);
    starButton->setObjectName(QStringLiteral("starButton"));
    conversionProgress = new QProgressBar(videoPreview);
    conversionProgress->setObjectName(QStringLiteral("conversionProgress"));
    conversionProgress->setTextVisible(false);
    // The range matches the progress role, which UpdateConversionStatus() also prints as a
    // percentage.
    conversionProgress->setRange(0, 100);
    conversionProgress->hide();
    auto* previewBox = Zero(new QVBoxLayout(videoPreview));
    auto* topBox = Zero(new QHBoxLayout);
    auto* leftTop = Zero(new QVBoxLayout);
    leftTop->addWidget(previewTimeFrame, 0, Qt::AlignLeft | Qt::AlignTop);
    leftTop->addWidget(playButton, 0, Qt::AlignLeft | Qt::AlignTop);
    leftTop->addStretch();
    topBox->addLayout(leftTop);
    topBox->addStretch();
    topBox->addWidget(starButton, 0, Qt::AlignRight | Qt::AlignTop);
    previewBox->addLayout(topBox);
    previewBox->addStretch();
    previewBox->addWidget(conversionProgress);
    previewOverlayLabel = MakeLabel(videoPreview, "previewOverlayLabel");
    // This label is in no layout and is raised above the other overlay widgets, so without this
    // attribute it could take clicks meant for the play and star buttons under it.
    previewOverlayLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    previewOverlayLabel->raise();


    beforeConversionInfoFrame = new GUI::MFrame(mainModeFrame, QStringLiteral("beforeConversionInfoFrame"));
    beforeConversionInfoFrame->setSizePolicy(CellPolicy, QSizePolicy::Fixed);
    inputFileNameFrame = new GUI::MFrame(beforeConversionInfoFrame, QStringLiteral("inputFileNameFrame"));
    inputFileNameFrame->setSizePolicy(CellPolicy, QSizePolicy::Fixed);
    inputFileName = MakeExtendedLabel(inputFileNameFrame, "inputFileName");
    inputFileName->SetElideMode(Gui::ExtendedLabel::ElideMiddle);
    Zero(new QHBoxLayout(inputFileNameFrame))->addWidget(inputFileName);
    inputFileContainerFrame = MakeInfoFrame(beforeConversionInfoFrame, "inputFileContainerFrame", inputFileContainerIcon,
                                        "inputFileContainerIcon", inputFileContainer, "inputFileContainer");
    inputFileSizeFrame = MakeInfoFrame(beforeConversionInfoFrame, "inputFileSizeFrame", inputFileSizeIcon,
                                   "inputFileSizeIcon", inputFileSize, "inputFileSize");
    inputFileResolutionFrame = MakeInfoFrame(beforeConversionInfoFrame, "inputFileResolutionFrame", inputFileResolutionIcon,
                                         "inputFileResolutionIcon", inputFileResolution, "inputFileResolution");
    inputFileCodecFrame = MakeInfoFrame(beforeConversionInfoFrame, "inputFileCodecFrame", inputFileCodecIcon,
                                    "inputFileCodecIcon", inputFileCodec, "inputFileCodec");
    auto* beforeGrid = new QGridLayout(beforeConversionInfoFrame);
    beforeGrid->setContentsMargins(0, 0, 0, 0);
    beforeGrid->setSpacing(0);
    beforeGrid->setSizeConstraint(QLayout::SetMinimumSize);
    // The name spans both columns; the four smaller cells share the two rows below it.
    beforeGrid->addWidget(inputFileNameFrame, 0, 0, 1, 2);
    beforeGrid->addWidget(inputFileContainerFrame, 1, 0);
    beforeGrid->addWidget(inputFileSizeFrame, 1, 1);
    beforeGrid->addWidget(inputFileResolutionFrame, 2, 0);
    beforeGrid->addWidget(inputFileCodecFrame, 2, 1);
    // Equal columns, so the second column starts at the same place in every row.
    beforeGrid->setColumnStretch(0, 1);
    beforeGrid->setColumnStretch(1, 1);

    auto* left = Zero(new QHBoxLayout);
    left->addWidget(selectItemCheckBox);
    left->addWidget(videoPreview);
    left->addWidget(beforeConversionInfoFrame);
    mainModeFrame->FillLeftFrame(left);
}

// Makes the arrow and the first output cells. The cells for name, container and resolution are not
// laid out yet: CreateOutputDetails() puts them in its grid together with the cells it makes
// itself.
void DataItemWidget::UI::CreateMiddle()
{
    transitionArrow = MakeLabel(mainModeFrame, "transitionArrow");
    transitionArrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* middle = Zero(new QHBoxLayout);
    middle->addWidget(transitionArrow);
    mainModeFrame->FillMiddleLabelFrame(middle);

    // First middle frame: the output's information.
    auto* outputParent = mainModeFrame->GetMiddleFrameFirst();
    outputFileNameFrame = new GUI::MFrame(outputParent, QStringLiteral("outputFileNameFrame"));
    outputFileNameFrame->setSizePolicy(CellPolicy, QSizePolicy::Fixed);
    outputFileName = new GUI::TailDotsLabel(outputFileNameFrame);
    outputFileName->setObjectName(QStringLiteral("outputFileName"));
    outputFileName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Cut in the middle, so the extension stays in sight.
    outputFileName->SetElideMode(Gui::ExtendedLabel::ElideMiddle);
    outputFileNameEditButton = new GUI::DropDownButton(outputFileNameFrame);
    outputFileNameEditButton->setObjectName(QStringLiteral("outputFileNameEditButton"));
    Util::ApplyWidgetStyle(outputFileNameEditButton, QStringLiteral("smallButton"), "styleHint");
    auto* nameBox = Zero(new QHBoxLayout(outputFileNameFrame));
    nameBox->setSizeConstraint(QLayout::SetMinimumSize);
    // The rename button follows the name it edits.
    nameBox->addWidget(outputFileName, 0);
    nameBox->addWidget(outputFileNameEditButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    nameBox->addStretch(1);
    outputFileContainerFrame = MakeInfoFrame(outputParent, "outputFileContainerFrame", outputFileContainerIcon,
                                         "outputFileContainerIcon", outputFileContainer, "outputFileContainer");
    outputFileResolutionFrame = MakeInfoFrame(outputParent, "outputFileResolutionFrame", outputFileResolutionIcon,
                                          "outputFileResolutionIcon", outputFileResolution, "outputFileResolution");
}

// Finishes the output column, so it can run only after CreateMiddle(): the grid takes in the name,
// container and resolution frames made there. The uid tells the subtitle chooser which item it
// serves.
void DataItemWidget::UI::CreateOutputDetails(std::uint32_t uid)
{
    auto* outputParent = mainModeFrame->GetMiddleFrameFirst();
    outputFileSizeFrame = new GUI::MFrame(outputParent, QStringLiteral("outputFileSizeFrame"));
    outputFileSizeFrame->setSizePolicy(CellPolicy, QSizePolicy::Fixed);
    outputQualityWidget = new GUI::ComboBoxButton(outputFileSizeFrame);
    outputQualityWidget->setObjectName(QStringLiteral("outputQualityWidget"));
    auto* sizeBox = Zero(new QHBoxLayout(outputFileSizeFrame));
    sizeBox->setSizeConstraint(QLayout::SetMinimumSize);
    sizeBox->addWidget(outputQualityWidget);
    sizeBox->addStretch();
    audioStreamsFrame = new GUI::MFrame(outputParent, QStringLiteral("audioStreamsFrame"));
    audioStreamsFrame->setSizePolicy(CellPolicy, QSizePolicy::Fixed);
    audioStreamsWidget = new ComboBoxForMediaStreams(audioStreamsFrame);
    NameChooser(audioStreamsWidget, QStringLiteral("audioStreamsWidget"));
    // The subtitle chooser sits beside the audio-track chooser: both choose what of the
    // source's tracks the output takes.
    subtitleStreamsWidget = new ComboBoxForSubtitleStreams(uid, audioStreamsFrame);
    NameChooser(subtitleStreamsWidget, QStringLiteral("subtitleStreamsWidget"));
    // Stays hidden until UpdateSubtitleStreams() has found subtitle tracks and an output that can
    // take them.
    subtitleStreamsWidget->hide();
    auto* audioBox = Zero(new QHBoxLayout(audioStreamsFrame));
    audioBox->setSizeConstraint(QLayout::SetMinimumSize);
    audioBox->addWidget(audioStreamsWidget);
    audioBox->addWidget(subtitleStreamsWidget);
    audioBox->addStretch();
    auto* outputGrid = new QGridLayout;
    outputGrid->setContentsMargins(0, 0, 0, 0);
    outputGrid->setSpacing(0);
    outputGrid->setSizeConstraint(QLayout::SetMinimumSize);
    outputGrid->addWidget(outputFileNameFrame, 0, 0, 1, 2);
    outputGrid->addWidget(outputFileContainerFrame, 1, 0);
    outputGrid->addWidget(outputFileSizeFrame, 1, 1);
    outputGrid->addWidget(outputFileResolutionFrame, 2, 0);
    outputGrid->addWidget(audioStreamsFrame, 2, 1);
    // The drop-downs need more room than the container and resolution beside them.
    outputGrid->setColumnStretch(0, 2);
    // With 500 pixels to share and no larger minimum widths, the columns get 200 and 300.
    outputGrid->setColumnStretch(1, 3);
    mainModeFrame->FillFirstMiddleFrame(outputGrid);
}

void DataItemWidget::UI::CreateRight()
{
    // Right frame: status, edit and delete.
    auto* right = mainModeFrame->GetRightFrame();
    statusWidget = new Converter::StatusWidget(right);
    statusWidget->setObjectName(QStringLiteral("statusWidget"));
    auto* statusCell = GUI::CreateTableCell(statusWidget, QStringLiteral("statusWidgetCell"));
    editItemButton = new GUI::IconButton(right);
    editItemButton->setObjectName(QStringLiteral("editItemButton"));
    auto* editCell = GUI::CreateTableCell(editItemButton, QStringLiteral("editItemButtonContainerCell"));
    deleteItemButton = new QPushButton(right);
    deleteItemButton->setObjectName(QStringLiteral("deleteItemButton"));
    auto* deleteCell = GUI::CreateTableCell(deleteItemButton, QStringLiteral("deleteButtonContainerCell"));
    auto* rightBox = Zero(new QHBoxLayout);
    auto* statusColumn = Zero(new QVBoxLayout);
    statusColumn->addStretch();
    statusColumn->addWidget(statusCell);
    statusColumn->addWidget(editCell);
    auto* deleteColumn = Zero(new QVBoxLayout);
    deleteColumn->addWidget(deleteCell, 0, Qt::AlignRight | Qt::AlignTop);
    deleteColumn->addStretch();
    rightBox->addLayout(statusColumn);
    rightBox->addLayout(deleteColumn);
    mainModeFrame->FillRightFrame(rightBox);
    // Needs the status widget, so it comes last. UpdateConversionStatus() checks for this object
    // and not for simpleMode, which lets a build in steps set the status before the page is
    // finished. The row's members are destroyed before Qt deletes its child widgets, so the
    // informator goes before the widget it points to.
    informator = std::make_unique<ConversionStatusInformator>(statusWidget, nullptr);
}

// Runs once every part exists. The controls listed here take no keyboard focus, so a click on one
// of them leaves the focus where it was.
void DataItemWidget::UI::FinishMainUI(QWidget* owner)
{
    for (QWidget* w : std::initializer_list<QWidget*>{selectItemCheckBox, starButton, playButton, outputFileNameEditButton,
                                                     outputQualityWidget, subtitleStreamsWidget, editItemButton,
                                                     deleteItemButton})
        w->setFocusPolicy(Qt::NoFocus);
    for (QPushButton* b : {playButton, deleteItemButton, static_cast<QPushButton*>(editItemButton)})
        b->setAutoDefault(false);
    // From here on the other methods treat the main page as complete. It must be set before
    // UpdateTranslation(), which does nothing while it is true.
    simpleMode = false;
    UpdateTranslation(owner);
}

void DataItemWidget::UI::UpdateTranslation(QWidget*)
{
    if (!simpleMode) {
        editItemButton->SetButtonText(Tr("Edit"));
        deleteItemButton->setToolTip(Tr("Remove"));
        playButton->setToolTip(Tr("Play"));
        starButton->setToolTip(Tr("Applied effects"));
        outputFileNameEditButton->setToolTip(Tr("Rename"));
    }
}

// Caps a label at the size of its full text, so it does not take spare room but can still shrink
// and elide. A text 120 pixels wide gives a maximum of 124. This is also what keeps the rename
// button next to a short output name.
void UpdateExtendedLabelMaxWidth(Gui::ExtendedLabel* label)
{
    if (!label)
        return;
    // Measures the original text, not the elided one; otherwise a label once cut short would be
    // capped at its cut width and could not grow back.
    const QRect bounds = QFontMetrics(label->font()).boundingRect(label->GetOriginalText());
    label->setMaximumSize(bounds.width() + 4, qMax(bounds.height(), label->sizeHint().height()));
}

// Takes the lower and upper bound of a size. When both format to the same text that text is shown
// as exact; otherwise the upper bound is shown with a tilde, so bounds that print as A and B give
// "~B".
QString ToString(const QPair<qulonglong, qulonglong>& size)
{
    const QString low = Util::FormatFileSize(size.first, Util::PrecisionForFileSize(size.first), 0, 1000);
    const QString high = Util::FormatFileSize(size.second, Util::PrecisionForFileSize(size.second), 0, 1000);
    return low == high ? low : QStringLiteral("~%1").arg(high);
}

// A zero lower bound with a real upper one stands for an unknown size and gives a bare "~". The
// pair (0, 0) does not count as a guess and goes to ToString().
QString ToEstimateString(const QPair<qulonglong, qulonglong>& size)
{
    return size.first == 0 && size.second > 0 ? QStringLiteral("~") : ToString(size);
}

namespace {

// One style for every row: a style of its own per row is a new style-sheet proxy with
// caches of its own, and made every row dear to build (and was never freed).
QStyle* RowStyle()
{
    // Created on first use and then shared. The application object owns the style, and the
    // QPointer turns null when it is destroyed, so no stale pointer is handed out.
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (style)
            style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

// Builds the loading page only and reads nothing from the item; the caller must call Update() to
// fill the row.
DataItemWidget::DataItemWidget(const QModelIndex& index, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<UI>(this)), m_index(index)
{
    // setStyle() does not take ownership, so the shared style outlives the row. If the Fusion
    // style could not be created, the row keeps the style it inherits.
    if (QStyle* style = RowStyle())
        setStyle(style);
    // A plain QWidget subclass does not paint its style-sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setAttribute(Qt::WA_Hover, true);
}

// Defaulted here, where UI is a complete type, as the unique_ptr needs.
DataItemWidget::~DataItemWidget() = default;

const DataItemWidget::UI& DataItemWidget::GetUI() const { return *m_ui; }
ConversionStatusInformator* DataItemWidget::GetStatusInformator() const { return m_ui->informator.get(); }
bool DataItemWidget::IsSimpleMode() const { return m_ui->simpleMode; }

// An invalid index gives an invalid variant instead of touching the model, so callers can tell a
// missing value by isValid().
QVariant DataItemWidget::Role(int role) const { return m_index.isValid() ? m_index.data(role) : QVariant(); }
// Returns 0 when the row has no item; UpdateWidgetByUid() therefore ignores 0.
uint32_t DataItemWidget::Uid() const { return Role(ItemUidRole).toUInt(); }

// Brings the row in line with its item and may be called at any time. It hides a joined file,
// keeps the loading page while the file is analysed, starts the main page when the analysis is
// over, and otherwise refreshes the finished page.
void DataItemWidget::Update()
{
    const QVariant state = Role(ItemStateRole);
    // An item without a state counts as Normal.
    m_rowState = state.isValid() ? state.toInt() : Normal;
    if (m_rowState == JoinedFile) {
        hide();
        return;
    }
    const QVariant status = Role(StatusRole);
    if (m_ui->simpleMode && status.isValid() && status.toInt() != DataItemStatusAnalyzing) {
        if (m_buildInSteps) {
            // A negative step means the row is not being built. The check keeps repeated updates
            // from queueing the row twice or setting a half-made page back to its first part.
            if (m_buildStep < 0) {
                m_buildStep = 0;
                RowPageBuilder::Instance().Enqueue(this);
            }
            // The last step refreshes the whole row from the item as it is then.
            UpdateFileInfo();
            return;
        }
        CreateFullModeUI();
        // What the style sheet selects by goes in before the new page's one polish, which
        // would otherwise be redone for each of them; the texts after it, measured in the
        // style sheet's fonts.
        UpdateConversionStatus();
        UpdateInputFileStreamIcons();
        UpdateOutputFileStreamIcons();
        m_ui->mainModeFrame->ensurePolished();
    }
    // While the item converts, only its status and progress are refreshed; names, streams, sizes
    // and preview are left as they stand, which keeps frequent progress updates cheap.
    if (status.isValid() && status.toInt() == DataItemStatusConverting) {
        UpdateConversionStatus();
        ShowMainPage();
        return;
    }
    UpdateFileInfo();
    // Sets the informator's view of the status first. UpdateFileStreams() ends with
    // UpdateLowVolumeStatus(), which may replace that text with a more specific one, so it has to
    // come later.
    UpdateConversionStatus();
    UpdatePreview();
    UpdateInputFileStreamIcons();
    UpdateOutputFileStreamIcons();
    UpdateFileStreams();
    UpdateOutputFileSize();
    DisableEditableIfNeeded();
    UpdateInputAccess();
    UpdateSelectedItem();
    // Must follow the steps that fill the labels, since it hides cells whose text is empty. It
    // must also follow UpdatePreview(), which can show the play button that is hidden here for an
    // unreadable file.
    UpdateInformationCells();
    ShowMainPage();
}

// Does nothing until the whole page is finished, so a row being built in steps goes on showing the
// loading page.
void DataItemWidget::ShowMainPage()
{
    if (!m_ui->simpleMode)
        m_ui->containerStackWidget->setCurrentIndex(1);
}

void DataItemWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // ShowPlayer() carries no item, so the selection is announced first to say which row is meant.
    // The play and edit buttons keep the same order.
    emit ItemSelectionChanged(m_index);
    emit ShowPlayer();
}

// Builds and connects the page in one go. It returns at once when the page exists, so calling it
// again neither makes new widgets nor doubles the connections.
void DataItemWidget::CreateFullModeUI()
{
    if (!m_ui->simpleMode)
        return;
    m_ui->CreateMainUI(this, m_index);
    // Hidden until UpdatePreview() knows whether the item has effects to list.
    m_ui->starButton->hide();
    ConnectMainUI();
}

// Builds and polishes the page without reading item data or showing it. The delegate calls this on
// a temporary row, so the one-time cost is paid before the first real row.
void DataItemWidget::BuildMainPage()
{
    CreateFullModeUI();
    ensurePolished();
}

namespace {

// Polishes what was added to an already polished frame: parents before their children,
// as one polish of the whole page goes.
void PolishChildren(QWidget* frame)
{
    // ensurePolished() also goes down into each child's own children and skips widgets already
    // polished. So a frame that gets more cells in a later step can simply be passed in again.
    for (QObject* child : frame->children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->ensurePolished();
}

}  // namespace

// Makes the next part of the page and returns true while parts remain. It returns false when the
// page is done, when no build is under way, or when the item is gone, so a caller can loop until
// false.
bool DataItemWidget::BuildNextStep()
{
    // This also covers a row whose page PrepareToRename() has finished ahead of the queue: a later
    // call finds step -1 and does nothing.
    if (m_buildStep < 0 || !m_ui->simpleMode)
        return false;
    if (!m_index.isValid()) {
        // The row was removed: its widget goes with the view's next layout.
        m_buildStep = -1;
        return false;
    }
    auto& ui = *m_ui;
    // What the style sheet selects by goes in before each part's polish, as in one go.
    switch (m_buildStep++) {
    case 0:
        ui.CreatePage();
        ui.mainModeFrame->ensurePolished();
        return true;
    case 1:
        ui.CreateLeft();
        UpdateInputFileStreamIcons();
        PolishChildren(ui.mainModeFrame->GetLeftFrame());
        return true;
    case 2:
        ui.CreateMiddle();
        UpdateOutputFileStreamIcons();
        PolishChildren(ui.mainModeFrame->GetMiddleLabelFrame());
        PolishChildren(ui.mainModeFrame->GetMiddleFrameFirst());
        return true;
    case 3:
        ui.CreateOutputDetails(Uid());
        // The same frame as in the step before; just the cells added now are still unpolished.
        PolishChildren(ui.mainModeFrame->GetMiddleFrameFirst());
        return true;
    case 4:
        ui.CreateRight();
        // Works although simpleMode is still true, because CreateRight() has just made the
        // informator this method checks for.
        UpdateConversionStatus();
        PolishChildren(ui.mainModeFrame->GetRightFrame());
        return true;
    default:
        ui.FinishMainUI(this);
        ui.starButton->hide();
        ConnectMainUI();
        m_buildStep = -1;
        // FinishMainUI() has cleared simpleMode, so this call fills the whole page and switches to
        // it instead of queueing the row again. It also picks up whatever changed in the item
        // while the parts were being made.
        Update();
        return false;
    }
}

// Must run once per page, after all its parts exist: a second run would send every click twice,
// and an earlier one would meet null pointers.
void DataItemWidget::ConnectMainUI()
{
    auto& ui = *m_ui;
    connect(ui.informator.get(), &ConversionStatusInformator::OpenAudioEditor, this, &DataItemWidget::OpenAudioEditor);
    // Only the user's click is an edit: a refresh that sets the box tells nobody.
    connect(ui.selectItemCheckBox, &QCheckBox::clicked, this, [this](bool checked) { OnSelectItemRequested(checked); });
    connect(ui.starButton, &QPushButton::clicked, this, &DataItemWidget::ShowEffectList);
    connect(ui.playButton, &QPushButton::clicked, this, [this] {
        emit ItemSelectionChanged(m_index);
        emit ShowPlayer();
    });
    connect(ui.editItemButton, &QPushButton::clicked, this, [this] {
        Converter::Items::Details::ItemViewProxy::GetInstance()->EditButtonClick();
        emit ItemSelectionChanged(m_index);
        emit ShowEditor();
    });
    connect(ui.deleteItemButton, &QPushButton::clicked, this, [this] {
        // The item may be gone once this signal returns. The lines after it use only the
        // statistics object and nothing of the row.
        emit ItemAboutToRemove(m_index);
        auto& statistics = Converter::MainWindowStatisticsHandler::GetInstance();
        statistics.OnItemRemoved();
        statistics.SetReasonItemRemoved(Converter::MainWindowStatisticsHandler::CloseButton);
    });
    connect(ui.outputFileNameEditButton, &QPushButton::clicked, this, &DataItemWidget::OnOutputIconClicked);
    // Qt calls slots in the order they were connected, so the row is selected before the next
    // connection asks for the quality editor.
    connect(ui.outputQualityWidget, &QPushButton::clicked, this, &DataItemWidget::OnItemSelectionChanged);
    connect(ui.outputQualityWidget, &QPushButton::clicked, this, &DataItemWidget::OnOutputFileSizeClicked);
    connect(ui.audioStreamsWidget, &QPushButton::clicked, this, &DataItemWidget::OnItemSelectionChanged);
    connect(ui.statusWidget, &Converter::StatusWidget::Clicked, this, [this] { emit ItemSelectionChanged(m_index); });
    connect(ui.audioStreamsWidget, &ComboBoxForMediaStreams::currentIndexesChanged, this,
            &DataItemWidget::OnAudioStreamCurrentIndexesChanged);
    connect(ui.audioStreamsWidget, &ComboBoxForMediaStreams::ApplyAudioToAll, this, &DataItemWidget::OnApplyAudioToAll);
    connect(ui.subtitleStreamsWidget, &QPushButton::clicked, this, &DataItemWidget::OnItemSelectionChanged);
    connect(ui.subtitleStreamsWidget, &ComboBoxForSubtitleStreams::subtitlesChanged, this,
            &DataItemWidget::OnSubtitilesChanged);
    connect(ui.subtitleStreamsWidget, &ComboBoxForSubtitleStreams::ExtractSubtitles, this,
            &DataItemWidget::OnExtractSubtitles);
    connect(ui.subtitleStreamsWidget, &ComboBoxForSubtitleStreams::ApplySubtitlesToAll, this,
            &DataItemWidget::OnApplySubtitlesToAll);
}

// On the loading page this fills just the file name line. On the main page it sets names,
// duration, sizes and containers; resolution and codec come from UpdateFileStreams().
void DataItemWidget::UpdateFileInfo()
{
    const QVariant title = Role(TitleRole);
    const QString fallback = Tr("File not found");
    auto& ui = *m_ui;
    if (ui.simpleMode) {
        ui.loadingLabel->setText(Tr("Loading file:"));
        ui.loadingFileName->SetOriginalText(title.isValid() ? title.toString() : fallback);
        UpdateExtendedLabelMaxWidth(ui.loadingFileName);
        return;
    }
    const QVariant outputName = Role(OutputFileNameRole);
    const QVariant duration = Role(DurationRole);
    const QVariant size = Role(InputSizeRole);
    const QVariant inputContainer = Role(InputContainerNameRole);
    const QVariant outputContainer = Role(OutputContainerNameRole);
    const bool unreadable = IsUnreadable(Role(StatusRole));
    // A still picture and a file that cannot be read have no duration to show.
    const bool timed = duration.isValid() && duration.toLongLong() > 0 && !unreadable;
    // The duration is in microseconds and is cut to whole seconds: 90,500,000 becomes 90 and shows
    // as 00:01:30. An untimed item gets an empty text and its time frame is hidden.
    ui.durationLabel->setText(
        timed ? Util::DurationInSecondsToString(duration.toLongLong() / 1000000, QStringLiteral("HH:mm:ss")) : QString());
    ui.previewTimeFrame->setVisible(timed);
    // Whether there is a file is judged by the title: without one, the input and output names both
    // show the fallback.
    ui.outputFileName->SetOriginalText(title.isValid() ? outputName.toString() : fallback);
    UpdateExtendedLabelMaxWidth(ui.outputFileName);
    ui.inputFileName->SetOriginalText(title.isValid() ? title.toString() : fallback);
    const qulonglong bytes = size.toULongLong();
    ui.inputFileSize->SetOriginalText(size.isValid() && !unreadable
                                          ? Util::FormatFileSize(bytes, Util::PrecisionForFileSize(bytes), 0, 1000)
                                          : QString());
    ui.inputFileContainer->SetOriginalText(inputContainer.isValid() ? inputContainer.toString().toUpper() : QString());
    // Only stored here; the call below joins it with the codec text left by the last
    // UpdateFileStreams().
    ui.outputContainerText = outputContainer.isValid() ? outputContainer.toString().toUpper() : QString();
    UpdateContainerAndCodecLabel();
}

// Decides which cells are visible from the texts already in the labels, so the methods that set
// those texts have to run before it.
void DataItemWidget::UpdateInformationCells()
{
    if (m_ui->simpleMode)
        return;
    auto& ui = *m_ui;
    const bool unreadable = IsUnreadable(Role(StatusRole));
    // Of a file that cannot be read only the names are known; elsewhere a cell without a
    // value shows no lone icon.
    auto show = [unreadable](QWidget* cell, const Gui::ExtendedLabel* value) {
        cell->setVisible(!unreadable && !value->GetOriginalText().isEmpty());
    };
    show(ui.inputFileContainerFrame, ui.inputFileContainer);
    show(ui.inputFileSizeFrame, ui.inputFileSize);
    show(ui.inputFileResolutionFrame, ui.inputFileResolution);
    show(ui.inputFileCodecFrame, ui.inputFileCodec);
    show(ui.outputFileResolutionFrame, ui.outputFileResolution);
    // The container label always holds the separator dot, so testing it for an empty text would
    // never hide it; this cell and the two control cells depend on readability alone.
    ui.outputFileContainerFrame->setVisible(!unreadable);
    ui.outputFileSizeFrame->setVisible(!unreadable);
    ui.audioStreamsFrame->setVisible(!unreadable);
    if (unreadable)
        ui.playButton->hide();
}

void DataItemWidget::UpdateContainerAndCodecLabel()
{
    // A container "MP4" and a codec "H264" give "MP4 · H264". Both halves are kept apart in UI
    // because they are refreshed by different methods.
    m_ui->outputFileContainer->SetOriginalText(
        QStringLiteral("%1 · %2").arg(m_ui->outputContainerText, m_ui->outputCodecText));
}

// Copies of a pixmap share one cache key, so comparing keys tells whether the picture is already
// shown without comparing pixels.
void DataItemWidget::ShowPreview(const QPixmap& picture)
{
    // The same picture again would lay the row out and paint it anew.
    if (picture.cacheKey() == m_shownPreviewKey)
        return;
    m_shownPreviewKey = picture.cacheKey();
    m_ui->videoPreview->setPixmap(picture);
}

// Chooses the picture by the item's preview type: a stock picture from the style sheet, or the
// item's own frame scaled to the label. Where there is something to play it also shows the play
// button, and the star button if effects are applied.
void DataItemWidget::UpdatePreview()
{
    if (m_ui->simpleMode)
        return;
    // The preview pictures are style-sheet properties; a theme change polishes again.
    ensurePolished();
    const QVariant type = Role(PreviewTypeRole);
    // Without a preview type the picture and buttons stay as they are.
    if (!type.isValid())
        return;
    auto& ui = *m_ui;
    const bool video = Role(HasVideoEffectsRole).toBool();
    const bool audio = Role(HasAudioEffectsRole).toBool();
    switch (type.toInt()) {
    case NoPreview: ShowPreview(m_previewInvalid); break;
    case VideoIcon:
        ShowPreview(m_previewVideo);
        ui.starButton->setVisible(video || audio);
        ui.playButton->show();
        break;
    case AudioIcon:
        ShowPreview(m_previewAudio);
        // For a sound file only audio effects count, so video effects alone do not bring up the
        // star button.
        ui.starButton->setVisible(audio);
        ui.playButton->show();
        break;
    case OtherIcon: ShowPreview(m_previewUnknown); break;
    default: {
        const QVariant preview = Role(PreviewRole);
        const QPixmap frame = preview.isValid() ? preview.value<QPixmap>() : QPixmap();
        if (!frame.isNull()) {
            // The smooth scaling is dear: done again only for another frame or size.
            const QSize size = ui.videoPreview->size();
            // Both the source frame and the label's size must match for the scaled copy to be
            // reused. The reused copy keeps its own cache key, so ShowPreview() below then skips
            // the repaint too.
            if (frame.cacheKey() != m_scaledPreviewKey || size != m_scaledPreviewSize) {
                // The frame is stretched to exactly the label's size; its proportions are not
                // kept.
                m_scaledPreview = frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                m_scaledPreviewKey = frame.cacheKey();
                m_scaledPreviewSize = size;
            }
            ShowPreview(m_scaledPreview);
            ui.starButton->setVisible(video || audio);
            ui.playButton->show();
        } else {
            ShowPreview(m_previewInvalid);
        }
    }
    }
}

// Passes the item's status, error and related details to the informator and sets the progress bar
// and the status tooltip. It checks for the informator and not for simpleMode, because
// BuildNextStep() calls it before the page is finished.
void DataItemWidget::UpdateConversionStatus()
{
    if (!m_ui->informator)
        return;
    const QVariant status = Role(StatusRole);
    if (!status.isValid())
        return;
    const QVariant errorRole = Role(ProcessingErrorRole);
    // An item without a stored error is treated as having a default-constructed one, so the
    // informator gets an error object in either case.
    const Proc::ProcessingError error = errorRole.canConvert<Proc::ProcessingError>()
                                            ? errorRole.value<Proc::ProcessingError>()
                                            : Proc::ProcessingError();
    auto& ui = *m_ui;
    const auto s = static_cast<DataItemStatus>(status.toInt());
    ui.conversionProgress->setVisible(s == DataItemStatusConverting);
    if (s == DataItemStatusConverting) {
        const int progress = Role(ProgressRole).toInt();
        Util::SetProgressValue(ui.conversionProgress, progress);
        // Only "%1" is replaced, the last percent sign stays: 42 gives "42%".
        ui.conversionProgress->setToolTip(QStringLiteral("%1%").arg(progress));
    }
    // Set before the update below, because a change of the pause state shows only with the next
    // update.
    ui.informator->SetBatchPaused(Role(BatchPausedRole).toBool());
    ui.informator->UpdateConversionStatus(s, error);
    ConversionStatusInformator::ErrorInfo info;
    info.audioStreamsLimit = Role(AudioStreamsLimitRole).toInt();
    info.outputContainer = Role(OutputContainerNameRole).toString();
    info.message = Role(ErrorMessageRole).toString();
    const QVariant low = Role(LowVolumeRole);
    info.lowVolume = low.isValid() && low.toBool();
    if (s == DataItemStatusReady || s == DataItemStatusFinished) {
        // Told before CONVERT, which converts a finished row again: the click shows the
        // reason the conversion would fail with.
        const QString mismatch = Role(PresetMismatchRole).toString();
        if (!mismatch.isEmpty()) {
            info.message = mismatch;
            // A preset that does not fit outranks low volume; UpdateLowVolumeStatus() ranks the
            // two the same way for the text.
            info.lowVolume = false;
        }
    }
    ui.informator->SetErrorInfo(info);
    if (IsUnreadable(status)) {
        // A file that is gone is told from one that is not media.
        if (info.message == SourceNotFoundMessage())
            ui.statusWidget->SetText(TrStatus("File not found"));
        ui.statusWidget->setToolTip(info.message);
    } else {
        // A finished row that was encoded with the lossless conversion on says what kept it from a copy.
        ui.statusWidget->setToolTip(s == DataItemStatusFinished ? Role(CopyRefusalRole).toString() : QString());
    }
}

// Sets the text on the quality button and whether it can be used. For a joined part the button and
// the rename button are left untouched.
void DataItemWidget::UpdateOutputFileSize()
{
    if (m_ui->simpleMode || m_rowState == JoinedPart)
        return;
    auto& ui = *m_ui;
    ui.outputFileNameEditButton->setVisible(!Role(AutoConversionRole).toBool());
    const QVariant sizeRole = Role(OutputSizeRole);
    const SizePair size = sizeRole.canConvert<SizePair>() ? sizeRole.value<SizePair>() : SizePair(0, 0);
    // A first answer only: UpdateInputAccess() runs later in Update() and can still disable the
    // button because of the status or automatic conversion.
    ui.outputQualityWidget->setEnabled(Role(OutputSizeAdjustableRole).toBool());
    const QString compress = Tr("Compress file");
    // An image output, and a source without a duration to size it by, show no size. A size
    // with no lower bound is only a guess (no rate to go by): the row tells it as unknown.
    if (Conf::IsImageContainer(Lower(Role(OutputContainerNameRole))) || size.second == 0)
        ui.outputQualityWidget->SetButtonText(compress);
    else
        ui.outputQualityWidget->SetButtonText(QStringLiteral("%1 (%2)").arg(compress, ToEstimateString(size)));
}

void DataItemWidget::UpdateSelectedItem()
{
    if (m_ui->simpleMode || !Role(StatusRole).isValid())
        return;
    m_ui->selectItemCheckBox->setChecked(Role(ItemSelectedRole).toBool());
}

// --- streams and control access ---

void DataItemWidget::UpdateInputFileStreamIcons()
{
    // Checks the icon pointer and not simpleMode, so a build in steps can set the hints as soon as
    // the left part exists and before it is polished.
    if (!m_ui->inputFileContainerIcon || !Role(InputContainerNameRole).isValid())
        return;
    const bool v = HasStreams(Role(VideoStreamListRole));
    const bool a = HasStreams(Role(AudioStreamListRole));
    const std::string container = Lower(Role(InputContainerNameRole));
    // Streams and container decide together. A source with both video and audio is Video. With
    // video alone it is Image if the container is a picture format, and with audio alone it is
    // Audio if the container is a sound format. With neither, the container decides by itself.
    enum { Video, Audio, Image } kind = Video;
    if (v && !a)
        kind = Conf::IsImageContainer(container) ? Image : Video;
    else if (a && !v)
        kind = Conf::IsAudioContainer(container) ? Audio : Video;
    else if (!v && !a)
        kind = Conf::IsAudioContainer(container) ? Audio : Conf::IsImageContainer(container) ? Image : Video;
    const char* containerHint = kind == Audio ? "audioContainer" : kind == Image ? "imageContainer" : "videContainer";
    const char* resolutionHint = kind == Audio ? "audioResolution" : "videoResolution";
    // The hint is a property value that style-sheet rules match letter for letter, so a changed
    // spelling here needs the same change in the rules and in UpdateOutputFileStreamIcons().
    SetStyleHint(m_ui->inputFileContainerIcon, QString::fromLatin1(containerHint));
    SetStyleHint(m_ui->inputFileResolutionIcon, QString::fromLatin1(resolutionHint));
}

// Unlike the source's icons these follow from the container alone, with audio tested before image
// and video as the fallback.
void DataItemWidget::UpdateOutputFileStreamIcons()
{
    if (!m_ui->outputFileContainerIcon || !Role(OutputContainerNameRole).isValid())
        return;
    const std::string container = Lower(Role(OutputContainerNameRole));
    const bool audio = Conf::IsAudioContainer(container);
    const bool image = !audio && Conf::IsImageContainer(container);
    SetStyleHint(m_ui->outputFileContainerIcon, audio   ? QStringLiteral("audioContainer")
                                                 : image ? QStringLiteral("imageContainer")
                                                         : QStringLiteral("videContainer"));
    SetStyleHint(m_ui->outputFileResolutionIcon, audio   ? QStringLiteral("audioResolution")
                                                  : image ? QStringLiteral("imageResolution")
                                                          : QStringLiteral("videoResolution"));
}

// Fills the audio chooser, the subtitle chooser and the resolution, bitrate and codec texts from
// the item's stream lists. It needs both container names and leaves everything as it was when one
// is missing.
void DataItemWidget::UpdateFileStreams()
{
    if (m_ui->simpleMode)
        return;
    auto& ui = *m_ui;
    const QVariant outputContainer = Role(OutputContainerNameRole);
    if (!outputContainer.isValid() || !Role(InputContainerNameRole).isValid())
        return;
    const QVariant audioList = Role(AudioStreamListRole);
    const bool v = HasStreams(Role(VideoStreamListRole));
    const bool a = HasStreams(audioList);
    const std::string output = Lower(outputContainer);
    const bool outputAudio = Conf::IsAudioContainer(output);
    // Filling the choosers can raise the same signals as a user's choice. While this flag is set
    // the handlers drop them, so a refresh is not sent back to the model as an edit. No path may
    // leave the method before the flag is cleared below.
    m_updating = true;
    const QVariant selected = Role(SelectedAudioStreamsRole);
    const QVariant limit = Role(AudioStreamsLimitRole);
    // The output side shows what is written: no track chooser for an output without audio.
    const QVariant written = Role(OutputAudioStreamListRole);
    // Hidden only if the source has audio and the list of written tracks is known to be empty. A
    // source without audio keeps the chooser in sight but disabled.
    ui.audioStreamsWidget->setVisible(!(a && written.isValid() && written.toStringList().isEmpty()));
    ui.audioStreamsWidget->HoldText(true);
    ui.audioStreamsWidget->setOnlyAudioAvailable(!v || outputAudio);
    // A limit of 0 means the format takes any number of tracks.
    const bool enabled = a && limit.isValid() && limit.toLongLong() >= 0;
    ui.audioStreamsWidget->SetAudioEnabled(enabled);
    ui.audioStreamsWidget->setEnabled(enabled);
    if (enabled) {
        QStringList labels = audioList.toStringList();
        // The last entry is not a track: a list of three entries offers two tracks to choose from.
        if (!labels.isEmpty())
            labels.removeLast();
        ui.audioStreamsWidget->setItems(labels);
        ui.audioStreamsWidget->setButtonNames(Role(OutputAudioStreamListRole).toStringList());
        ui.audioStreamsWidget->setPresetName(outputContainer.toString().toUpper());
        const qlonglong l = limit.toLongLong();
        // The chooser takes an int. A limit too large for one, such as 4294967295, is passed as 0,
        // which means no limit, instead of being cut to a wrong number.
        ui.audioStreamsWidget->setLimitOfStreams(l > 2147483647 ? 0 : static_cast<int>(l));
        // The selection is set after the items it refers to.
        if (selected.isValid())
            ui.audioStreamsWidget->setCurrentIndexes(selected.toList());
    }
    ui.audioStreamsWidget->HoldText(false);
    UpdateSubtitleStreams();
    auto text = [](const QVariant& value, const char* fallback) {
        return value.isValid() ? value.toString() : Tr(fallback);
    };
    if (v)
        ui.inputFileResolution->SetOriginalText(text(Role(InputResolutionRole), "no video"));
    else if (a)
        ui.inputFileResolution->SetOriginalText(text(Role(InputBitrateRole), "no audio"));
    // A sound output has no resolution, so the same cell shows its bitrate.
    if (outputAudio)
        ui.outputFileResolution->SetOriginalText(text(Role(OutputBitrateRole), "no audio"));
    else
        ui.outputFileResolution->SetOriginalText(text(Role(OutputResolutionRole), "no video"));
    ui.inputFileCodec->SetOriginalText(text(Role(InputCodecNameRole), (!v && a) ? "no audio" : "no video"));
    ui.outputCodecText = text(Role(OutputCodecNameRole), outputAudio ? "no audio" : "no video");
    UpdateContainerAndCodecLabel();
    m_updating = false;
    // Comes after the chooser has been enabled above, so that automatic conversion has the last
    // word here.
    if (Role(AutoConversionRole).toBool()) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui.audioStreamsWidget, ui.inputFileName, ui.inputFileSizeIcon,
                                                         ui.inputFileSize, ui.outputQualityWidget})
            w->setEnabled(false);
    }
    UpdateLowVolumeStatus();
}

void DataItemWidget::UpdateSubtitleStreams()
{
    auto& ui = *m_ui;
    // An output that takes no subtitles (audio, pictures) and a source without subtitle
    // tracks have nothing to choose.
    const QVariant manager = Role(SubtitleManagerRole);
    const auto* subtitles = manager.isValid() ? manager.value<SubtitlesManager*>() : nullptr;
    // The chooser is given the current item and refreshed before HasPanel() is asked. All this
    // runs inside UpdateFileStreams() with m_updating set, so a change signal raised here is not
    // reported as an edit.
    ui.subtitleStreamsWidget->SetNewItem(Uid());
    ui.subtitleStreamsWidget->Refresh();
    ui.subtitleStreamsWidget->setVisible(subtitles && subtitles->GetStreamCount() > 0 &&
                                         ui.subtitleStreamsWidget->HasPanel());
    ui.subtitleStreamsWidget->setEnabled(!Role(AutoConversionRole).toBool());
}

void DataItemWidget::OnAudioStreamCurrentIndexesChanged(const QVector<int>& indexes)
{
    if (m_updating)
        return;
    // The list has one entry more than there are tracks: three entries mean two tracks. An empty
    // list would give -1, which qMax() lifts to 0 before the cast to size_t could turn it into a
    // huge number.
    const int n = Role(AudioStreamListRole).toStringList().size() - 1;
    emit DataEdited(m_index, QVariant::fromValue(AudioStreamsChoice(static_cast<size_t>(qMax(0, n)), indexes)),
                    SelectedAudioStreamsRole);
}

// Refines the status line of a row that is ready, or finished with a preset that no longer fits.
// In order of rank it shows the mismatch, then low volume, and otherwise clears the text. It has
// to run after the informator has set its own text.
void DataItemWidget::UpdateLowVolumeStatus()
{
    if (m_ui->simpleMode)
        return;
    const QVariant status = Role(StatusRole);
    if (!status.isValid())
        return;
    const bool mismatch = !Role(PresetMismatchRole).toString().isEmpty();
    // A finished row is converted again by the next CONVERT: a preset that no longer fits
    // is told in place of "Finished".
    if (status.toInt() != DataItemStatusReady && !(status.toInt() == DataItemStatusFinished && mismatch))
        return;
    const QVariant errorRole = Role(ProcessingErrorRole);
    // A real processing error matters more than these hints, so its text stays.
    if (errorRole.canConvert<Proc::ProcessingError>() && errorRole.value<Proc::ProcessingError>().GetErrorCode() != 0)
        return;
    // The count is read as a flag: with zero compatible streams the informator's text is kept.
    if (!Role(CompatibleStreamsCountRole).toBool())
        return;
    const QVariant low = Role(LowVolumeRole);
    auto* widget = m_ui->statusWidget;
    if (mismatch) {
        widget->SetMode(Converter::StatusWidget::Error);
        widget->SetText(TrStatus("Preset does not fit"));
    } else if (low.isValid() && low.toBool()) {
        widget->SetMode(Converter::StatusWidget::Warning);
        widget->SetText(TrStatus("Low volume"));
    } else {
        widget->SetMode(Converter::StatusWidget::Default);
        widget->SetText(QString());
    }
}

// Locks the controls of a file that cannot be opened, is damaged or is protected. It only ever
// disables, so it has to run after code that enables the same controls.
void DataItemWidget::DisableEditableIfNeeded()
{
    if (m_ui->simpleMode)
        return;
    const QVariant status = Role(StatusRole);
    if (!status.isValid())
        return;
    const int s = status.toInt();
    if (s != DataItemStatusCannotOpen && s != DataItemStatusDamaged && s != DataItemStatusProtected)
        return;
    auto& ui = *m_ui;
    for (QWidget* w : std::initializer_list<QWidget*>{ui.audioStreamsWidget, ui.outputQualityWidget, ui.editItemButton,
                                                     ui.outputFileName, ui.outputFileNameEditButton, ui.starButton,
                                                     ui.playButton, ui.durationLabel, ui.clockLabel})
        w->setEnabled(false);
}

// Works out which controls can be used from the status, the streams, the containers and the
// interface lock. It enables broadly first and then takes away, ending with
// DisableEditableIfNeeded().
void DataItemWidget::UpdateInputAccess()
{
    if (m_ui->simpleMode)
        return;
    auto& ui = *m_ui;
    // A joined part cannot be ticked by itself. This is set before the checks below, so it holds
    // even if the item has no status or container names yet.
    ui.selectItemCheckBox->setEnabled(m_rowState != JoinedPart && !m_blocked);
    const QVariant status = Role(StatusRole);
    if (!status.isValid() || !Role(OutputContainerNameRole).isValid() || !Role(InputContainerNameRole).isValid())
        return;
    const int s = status.toInt();
    // Files that cannot be opened or are protected still pass this test; the call at the end of
    // the method locks them.
    const bool usable = s != DataItemStatusAnalyzing && s != DataItemStatusDamaged;
    const bool v = HasStreams(Role(VideoStreamListRole));
    const bool a = HasStreams(Role(AudioStreamListRole));
    const std::string input = Lower(Role(InputContainerNameRole));
    const std::string output = Lower(Role(OutputContainerNameRole));
    // Editing is closed to a picture source that has a video stream but goes to a non-picture
    // output, to a picture or GIF source without video, and to a sound file without audio. A
    // picture source with a video stream bound for a picture output stays editable.
    const bool blockedEdit = (v && !Conf::IsImageContainer(output) && Conf::IsImageContainer(input)) ||
                             (!v && Conf::IsImageContainer(input)) || (!v && input == Conf::IFormatFile::FORMAT_GIF) ||
                             (!a && Conf::IsAudioContainer(input));
    for (QWidget* w : std::initializer_list<QWidget*>{ui.outputQualityWidget, ui.outputFileName,
                                                     ui.outputFileNameEditButton, ui.durationLabel, ui.clockLabel})
        w->setEnabled(usable);
    // The loop above may just have enabled the button, so these two exceptions come after it.
    if (Role(AutoConversionRole).toBool() || !Role(OutputSizeAdjustableRole).toBool())
        ui.outputQualityWidget->setEnabled(false);
    // The interface lock outlasts the access rules: while it holds these stay disabled.
    ui.starButton->setEnabled(usable && !m_blocked);
    ui.playButton->setEnabled(usable && !m_blocked);
    ui.editItemButton->setEnabled(usable && !blockedEdit && !m_blocked);
    DisableEditableIfNeeded();
}

void DataItemWidget::OnBlockInterface(bool block)
{
    // Remembered even on the loading page, so UpdateInputAccess() respects the lock once the main
    // page is there.
    m_blocked = block;
    if (m_ui->simpleMode)
        return;
    auto& ui = *m_ui;
    // Unblocking enables all four controls first; the two calls below then take back what the
    // item's state does not allow.
    for (QWidget* w : std::initializer_list<QWidget*>{ui.starButton, ui.playButton, ui.editItemButton, ui.selectItemCheckBox})
        w->setEnabled(!block);
    // Called here as well because UpdateInputAccess() returns before its own call to it when the
    // status or a container name is missing.
    DisableEditableIfNeeded();
    UpdateInputAccess();
}

// --- slots ---

void DataItemWidget::OnThemeChanged()
{
    // Polishing comes first, so that UpdatePreview() picks from the new theme's pictures.
    style()->polish(this);
    UpdatePreview();
}

// The empty value carries nothing; the role alone tells the model that the subtitle settings have
// changed. Signals raised by a refresh are dropped through m_updating.
void DataItemWidget::OnSubtitilesChanged()
{
    if (!m_updating)
        emit DataEdited(m_index, QVariant(), UpdateSubtitlesSettingsRole);
}

// The delegate's signal reaches each connected row, and the row whose uid matches reacts. Uid 0 is
// refused because a row without an item also reads as 0.
void DataItemWidget::UpdateWidgetByUid(uint32_t uid)
{
    if (uid != 0 && uid == Uid())
        Update();
}

void DataItemWidget::OnExtractSubtitles(size_t trackIndex) { emit ExtractSubtitles(Uid(), trackIndex); }
void DataItemWidget::OnRemoveClicked() { emit ItemAboutToRemove(m_index); }
void DataItemWidget::OnItemSelectionChanged() { emit ItemSelectionChanged(m_index); }

void DataItemWidget::ShowEffectList()
{
    if (m_ui->simpleMode)
        return;
    emit EffectListRequested(m_index, m_ui->starButton);
    emit ItemSelectionChanged(m_index);
}

// Selects nothing itself: the button's click is connected to OnItemSelectionChanged() first. The
// state is read afresh from the item and not taken from the last update.
void DataItemWidget::OnOutputFileSizeClicked()
{
    if (m_ui->simpleMode || Role(ItemStateRole).toInt() == JoinedFile)
        return;
    emit ItemQualityEditorRequested(Uid(), m_ui->outputQualityWidget);
}

void DataItemWidget::OnOutputIconClicked()
{
    if (m_ui->simpleMode)
        return;
    emit OutputPathEditorRequested(Uid(), m_ui->outputFileNameEditButton);
    emit ItemSelectionChanged(m_index);
}

void DataItemWidget::PrepareToRename()
{
    // Asked for from the menu before the row has its page (it may not even have heard yet that
    // its file loaded, and the page builds over several passes): the rename button is needed now.
    if (m_ui->simpleMode) {
        Update();
        // Update() has either built the page at once or queued it, in which case this loop runs
        // the remaining parts now. If the file is still being analysed no build has begun, the
        // loop ends at once, and OnOutputIconClicked() returns without asking for the editor.
        while (BuildNextStep()) {
        }
    }
    OnOutputIconClicked();
}

void DataItemWidget::OnApplySubtitlesToAll() { emit ApplySubtitlesToAllRequested(Uid()); }
void DataItemWidget::OnApplyAudioToAll(const QVector<int>& indexes) { emit ApplyAudioToAllRequested(Uid(), indexes); }
void DataItemWidget::OnSelectItemRequested(bool selected) { emit DataEdited(m_index, QVariant(selected), ItemSelectedRole); }

void DataItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Drop-downs are closed when the row changes size, so none stays open where the old layout had
    // put it. Before the page is finished the choosers may not exist.
    if (!m_ui->simpleMode) {
        m_ui->audioStreamsWidget->HideDropDown();
        m_ui->subtitleStreamsWidget->HideDropDown();
    }
}

void DataItemWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Does nothing on the loading page, whose caption is translated by UpdateFileInfo() at the
        // next update.
        m_ui->UpdateTranslation(this);
        UpdateInputFileStreamIcons();
        UpdateOutputFileStreamIcons();
        // Sent with an empty value: the role itself is the request to the model. Texts that come
        // from the item are not read again here but with the next Update().
        emit DataEdited(m_index, QVariant(), FlushLocaleCachesRole);
    }
    QWidget::changeEvent(event);
}

}  // namespace Tavrin
