/*
 * Implements a popup in which the user renames the output file of one conversion item. The caller
 * sets the item's uid, which fills the fields from the model, and then shows the popup, which
 * sizes itself to the input name. Accepting builds a new path from the typed name, checks it and
 * writes it to the model, or shows an error and stays open. However it closes, the hide event
 * announces it. Only the uid is kept between these steps, and the item is looked up again each
 * time.
 */
#include "src/Applications/Ostrane/OutputPathEditor.h"

#include "Gui/ExtendedLabel.h"
#include "Gui/MFrame.h"
#include "Gui/StyleHelpers.h"
#include "GuiUtil/WidgetUtils.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace Tavrin {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("OutputPathEditor", text); }

// Hands back the pointer it was given, so a layout can be created, stripped of margins and stored
// in one expression.
template <class Box>
Box* Zero(Box* box)
{
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    return box;
}

// The output path the typed name gives: the name in the current output folder, with the
// current extension when the name has none. Empty when the name is not one file name.
ioPath TargetFor(const DataItem& item, const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
        name.contains(QChar(0)))
        return {};
    // An item without an output path has no folder or extension to borrow, so it gives the same
    // empty result as an unusable name.
    const ioPath current = item.GetOutputPath();
    if (current.empty())
        return {};
    // With the current output /out/a.mp4, typing "clip" gives /out/clip and then /out/clip.mp4,
    // while "clip.mkv" gives /out/clip.mkv unchanged.
    ioPath target = current.parent_path() / ioPath(name.toUtf8().toStdString());
    if (target.extension().empty())
        target = ioPath(target.utf8string() + current.extension().utf8string());
    return target;
}

}  // namespace

void Ui_OutputPathEditor::SetupUi(QWidget* editor)
{
    if (editor->objectName().isEmpty())
        editor->setObjectName(QStringLiteral("outputPathEditor"));
    container = new GUI::MFrame(editor, QStringLiteral("container"));
    inputOutputNamesFrame = new GUI::MFrame(container, QStringLiteral("inputOutputNamesFrame"));
    inputNamesFrame = new GUI::MFrame(inputOutputNamesFrame, QStringLiteral("inputNamesFrame"));
    outputNamesFrame = new GUI::MFrame(inputOutputNamesFrame, QStringLiteral("outputNamesFrame"));
    buttonsFrame = new GUI::MFrame(container, QStringLiteral("buttonsFrame"));
    outputNameLabel = new QLabel(outputNamesFrame);
    outputNameLabel->setObjectName(QStringLiteral("outputNameLabel"));
    inputNameLabel = new QLabel(inputNamesFrame);
    inputNameLabel->setObjectName(QStringLiteral("inputNameLabel"));
    inputFilename = new Gui::ExtendedLabel(inputNamesFrame);
    inputFilename->setObjectName(QStringLiteral("inputFilename"));
    inputFilename->SetElideMode(Gui::ExtendedLabel::ElideMiddle);
    outputFilename = new QLineEdit(outputNamesFrame);
    outputFilename->setObjectName(QStringLiteral("outputFilename"));
    outputFilename->setValidator(Util::GetFilenameValidator(outputFilename));
    Util::RemoveMacFocusBorder(outputFilename);
    errorLabel = new QLabel(container);
    errorLabel->setObjectName(QStringLiteral("errorLabel"));
    // A hidden widget takes no room in its layout, so the popup stays compact until there is an
    // error to show.
    errorLabel->hide();
    cancelButton = new QPushButton(buttonsFrame);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Neither button takes the focus, so the cursor stays in the name field when one is clicked.
    cancelButton->setFocusPolicy(Qt::NoFocus);
    cancelButton->setAutoDefault(false);
    Util::ApplyWidgetStyle(cancelButton, QStringLiteral("rejectButton"), "styleHint");
    okButton = new QPushButton(buttonsFrame);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setFocusPolicy(Qt::NoFocus);
    okButton->setDefault(true);
    Util::ApplyWidgetStyle(okButton, QStringLiteral("activeButton"), "styleHint");

    // Labels and fields in two aligned columns, as a form.
    inputFilename->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* in = Zero(new QHBoxLayout(inputNamesFrame));
    in->addWidget(inputFilename, 1);
    auto* out = Zero(new QHBoxLayout(outputNamesFrame));
    out->addWidget(outputFilename, 1);
    auto* names = new QFormLayout(inputOutputNamesFrame);
    names->setContentsMargins(0, 0, 0, 0);
    names->setHorizontalSpacing(12);
    names->setVerticalSpacing(12);
    names->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    names->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    names->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    names->addRow(inputNameLabel, inputNamesFrame);
    names->addRow(outputNameLabel, outputNamesFrame);
    auto* buttons = Zero(new QHBoxLayout(buttonsFrame));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* box = Zero(new QVBoxLayout(container));
    box->addStretch();
    box->addWidget(inputOutputNamesFrame);
    box->addWidget(errorLabel);
    box->addWidget(buttonsFrame);
    Zero(new QVBoxLayout(editor))->addWidget(container);
    // Texts are set last because this call touches labels, field and buttons, which must all exist
    // by then. The same call serves later language changes.
    Retranslate(editor);
}

void Ui_OutputPathEditor::Retranslate(QWidget*)
{
    outputNameLabel->setText(Tr("Output file"));
    inputNameLabel->setText(Tr("Input file: "));
    outputFilename->setPlaceholderText(Tr("Enter output filename here"));
    cancelButton->setText(Tr("Cancel"));
    okButton->setText(Tr("OK"));
}

// A Qt::Popup window also closes when the user clicks outside it, without passing through Cancel
// or Accept; code that must run on closing therefore belongs in hideEvent.
OutputPathEditor::OutputPathEditor(TranscoderModel& model, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_ui(std::make_unique<Ui_OutputPathEditor>()), m_model(model)
{
    m_ui->SetupUi(this);
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    GUI::SetRoundedProperty(this);
    GUI::RoundWidgetCorners(this);
    // These two connections are matched by name at run time, so renaming Accept() would still
    // compile but leave the OK button without effect.
    connect(m_ui->okButton, SIGNAL(clicked()), this, SLOT(Accept()));
    connect(m_ui->cancelButton, SIGNAL(clicked()), this, SLOT(hide()));
    connect(m_ui->outputFilename, &QLineEdit::returnPressed, this, &OutputPathEditor::Accept);
    // textEdited comes only from the user's typing, not from setText(), so the message goes away
    // as soon as the name is being corrected.
    connect(m_ui->outputFilename, &QLineEdit::textEdited, m_ui->errorLabel, &QLabel::hide);
}

OutputPathEditor::~OutputPathEditor() = default;

const Ui_OutputPathEditor& OutputPathEditor::GetUi() const { return *m_ui; }

// Call this before showing the popup, since showEvent measures the input name set here.
void OutputPathEditor::SetItemUid(std::uint32_t uid)
{
    // Stored even if the lookup fails; Accept() then finds no item either and just hides.
    m_uid = uid;
    const auto item = m_model.GetItemByUid(uid);
    if (!item) {
        LOG(ERROR) << "Data item with uid " << uid << " is ivalid";
        hide();
        return;
    }
    // Filling the field below does not emit textEdited, so an error left from the previous item
    // has to be hidden here.
    m_ui->errorLabel->hide();
    m_ui->inputFilename->SetOriginalText(QString::fromStdString(item->GetTitle()));
    // Only the file name with its extension is offered for editing; the folder is taken from the
    // item again on accepting.
    m_ui->outputFilename->setText(QString::fromStdString(item->GetOutputPath().filename().utf8string()));
}

void OutputPathEditor::Accept()
{
    // The item may have left the model while the popup was open, so it is fetched anew and a
    // missing one just closes the popup.
    const auto item = m_model.GetItemByUid(m_uid);
    if (!item) {
        hide();
        return;
    }
    const ioPath target = TargetFor(*item, m_ui->outputFilename->text());
    // Stays empty when the name is acceptable. The comparison with the source is made on
    // normalized path text without touching the disk, so /in/./a.mp4 and /in/a.mp4 count as the
    // same file.
    QString problem;
    if (target.empty())
        problem = Tr("Enter a file name without folders.");
    else if (target.lexically_normal() == item->GetSourcePath().lexically_normal())
        problem = Tr("The output file cannot replace the input file.");
    if (!problem.isEmpty()) {
        m_ui->errorLabel->setText(problem);
        m_ui->errorLabel->show();
        // Makes room for the message that has just become visible; the popup stays open with the
        // typed name intact.
        adjustSize();
        return;
    }
    m_model.UpdateDestFilePathForItem(m_uid, target);
    hide();
}

void OutputPathEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_ui->outputFilename->setFocus(Qt::OtherFocusReason);
    const QFontMetrics fm(m_ui->inputFilename->font());
    // Swaps the label's present width for that of the full, unshortened name plus 20 pixels of
    // slack. A 400 pixel wide popup with a 250 pixel label and a 330 pixel name becomes 400 - 250
    // + 330 + 20 = 500 wide.
    resize(width() - m_ui->inputFilename->width() + fm.horizontalAdvance(m_ui->inputFilename->GetOriginalText()) + 20,
           height());
}

void OutputPathEditor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Sent for a cancelled and an accepted edit alike, so a listener cannot tell from it whether
    // the path changed.
    emit Closed();
}

void OutputPathEditor::changeEvent(QEvent* event)
{
    // Fixed captions change at once; an error message already on screen keeps its old language
    // until the next Accept().
    if (event->type() == QEvent::LanguageChange)
        m_ui->Retranslate(this);
    QWidget::changeEvent(event);
}

}  // namespace Tavrin
