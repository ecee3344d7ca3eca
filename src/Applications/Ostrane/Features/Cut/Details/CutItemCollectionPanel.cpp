#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"

#include "GuiUtil/Hotkeys.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutTutorialPanel.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTime>
#include <QVariant>
#include <QVBoxLayout>

namespace Tavrin::Converter::Details {

namespace {

QString TimeText(std::int64_t us)
{
    return QTime(0, 0).addMSecs(static_cast<int>(std::max<std::int64_t>(0, us) / 1000)).toString("hh:mm:ss.zzz");
}

QString Tr(const char* text) { return QCoreApplication::translate("TrimWindow", text); }

QPushButton* SmallButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

CutItemCollectionDelegate::CutItemCollectionDelegate(std::uint32_t index, std::int64_t start, std::int64_t end, QWidget* parent)
    : QFrame(parent), m_index(index)
{
    setObjectName("cutItemCollectionDelegate");
    m_main = new QPushButton(this);
    m_main->setObjectName("mainButton");
    m_main->setCheckable(true);
    m_main->setFlat(true);
    m_main->setFocusPolicy(Qt::NoFocus);
    const QString name = Tr("Segment") + QString(" %1").arg(index);
    const QString bounds = TimeText(start) + " - " + TimeText(end);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName("mainStackedWidget");
    // Page 0: kept or saved.
    // The row's main button lies under its text, which lets the clicks through to it.
    auto* active = new QWidget;
    auto* activeGrid = new QGridLayout(active);
    activeGrid->setContentsMargins(0, 0, 0, 0);
    auto* activeRow = new QHBoxLayout;
    activeRow->setContentsMargins(6, 4, 4, 4);
    activeRow->setSpacing(4);
    activeGrid->addWidget(m_main, 0, 0);
    activeGrid->addLayout(activeRow, 0, 0);
    auto* activeText = new QLabel(name + "\n" + bounds);
    activeText->setObjectName("activeIntervalLabel");
    activeText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_completed = new QLabel(QString::fromUtf8("✓"));
    m_completed->setObjectName("completedLabel");
    m_completed->hide();
    m_save = SmallButton("saveIntervalButton", Tr("Save"), active);
    m_save->setToolTip(Tr("Save segment") + " (Ctrl+S)");
    m_cut = SmallButton("cutIntervalButton", QString::fromUtf8("✕"), active);
    m_cut->setToolTip(Tr("Delete segment") + " (Del)");
    m_cut->setFixedWidth(24);
    activeRow->addWidget(activeText, 1);
    activeRow->addWidget(m_completed);
    activeRow->addWidget(m_save);
    activeRow->addWidget(m_cut);
    // Page 1: deleted.
    auto* deleted = new QWidget;
    auto* deletedRow = new QHBoxLayout(deleted);
    deletedRow->setContentsMargins(6, 4, 4, 4);
    deletedRow->setSpacing(4);
    auto* deletedText = new QLabel(name + "\n" + bounds);
    deletedText->setObjectName("deletedIntervalLabel");
    deletedText->setEnabled(false);
    m_restore = SmallButton("recoveryIntervalButton", Tr("Restore"), deleted);
    deletedRow->addWidget(deletedText, 1);
    deletedRow->addWidget(m_restore);
    // Page 2: saving.
    auto* saving = new QWidget;
    auto* savingRow = new QHBoxLayout(saving);
    savingRow->setContentsMargins(6, 4, 4, 4);
    savingRow->setSpacing(4);
    auto* savingText = new QLabel(name);
    savingText->setObjectName("savingIntervalLabel");
    m_percent = new QLabel("0%");
    m_percent->setObjectName("progressPercentLabel");
    m_progress = new QProgressBar;
    m_progress->setObjectName("saveProgressBar");
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_cancel = SmallButton("cancelButton", Tr("Cancel"), saving);
    savingRow->addWidget(savingText);
    savingRow->addWidget(m_percent);
    savingRow->addWidget(m_progress, 1);
    savingRow->addWidget(m_cancel);
    m_pages->addWidget(active);
    m_pages->addWidget(deleted);
    m_pages->addWidget(saving);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_main->lower();

    connect(m_main, &QPushButton::clicked, this, [this] { emit Selected(m_index); });
    connect(m_save, &QPushButton::clicked, this, [this] { emit SaveRequested(m_index); });
    connect(m_cut, &QPushButton::clicked, this, [this] { emit DeleteRequested(m_index); });
    connect(m_restore, &QPushButton::clicked, this, [this] { emit RestoreRequested(m_index); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit AbortRequested(m_index); });
    setCursor(Qt::PointingHandCursor);
}

void CutItemCollectionDelegate::SetIntervalState(IntervalState state)
{
    m_state = state;
    m_pages->setCurrentIndex(state == Deleted ? 1 : state == Saving ? 2 : 0);
    m_completed->setVisible(state == Saved);
    if (state == Saving)
        SetSaveProgress(0);
    setProperty("state", static_cast<int>(state));
}

void CutItemCollectionDelegate::SetSaveProgress(int percent)
{
    m_progress->setValue(std::clamp(percent, 0, 100));
    m_percent->setText(QString("%1%").arg(std::clamp(percent, 0, 100)));
}

void CutItemCollectionDelegate::SetChecked(bool checked)
{
    m_main->setChecked(checked);
    setProperty("checked", checked);
    setFrameShape(checked ? QFrame::Box : QFrame::NoFrame);
}

bool CutItemCollectionDelegate::IsChecked() const { return m_main->isChecked(); }

QPushButton* CutItemCollectionDelegate::Button(Control control) const
{
    return control == Save ? m_save : control == Restore ? m_restore : m_cut;
}

void CutItemCollectionDelegate::SetControlEnabled(Control control, bool enabled) { Button(control)->setEnabled(enabled); }

CutItemCollectionPanel::CutItemCollectionPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName("cutItemCollectionPanel");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_header = new QLabel(this);
    m_header->setObjectName("headerLabel");
    m_saveLabel = new QLabel(this);
    m_saveLabel->setObjectName("saveIntervalLabel");
    m_single = new QRadioButton(this);
    m_single->setObjectName("singleSaveButton");
    m_single->setChecked(true);
    m_separate = new QRadioButton(this);
    m_separate->setObjectName("separateSaveButton");
    auto* group = new QButtonGroup(this);
    group->addButton(m_single);
    group->addButton(m_separate);

    m_switch = new QStackedWidget(this);
    m_switch->setObjectName("panelsSwitchStackedWidget");
    m_switch->addWidget(new CutTutorialPanel);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("cutItemCollection");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // rows fit the page's width
    m_rowsHost = new QWidget;
    m_rows = new QVBoxLayout(m_rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    m_rows->addStretch(1);
    scroll->setWidget(m_rowsHost);
    m_switch->addWidget(scroll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header);
    layout->addWidget(m_switch, 1);
    layout->addWidget(m_saveLabel);
    layout->addWidget(m_single);
    layout->addWidget(m_separate);
    Retranslate();
    Clear();
}

void CutItemCollectionPanel::Retranslate()
{
    m_header->setText(m_switch->currentIndex() == 0 ? Tr("Tips and tricks:") : Tr("Segments:"));
    m_saveLabel->setText(Tr("Save segments:"));
    m_single->setText(Tr("As a single file"));
    m_separate->setText(Tr("As separate files"));
}

void CutItemCollectionPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QFrame::changeEvent(event);
}

CutItemCollectionDelegate* CutItemCollectionPanel::AddCutItem(std::uint32_t index, std::int64_t start, std::int64_t end)
{
    auto* row = new CutItemCollectionDelegate(index, start, end, m_rowsHost);
    m_rows->insertWidget(m_rows->count() - 1, row);
    m_items[index] = row;
    m_switch->setCurrentIndex(1);
    for (auto* w : {static_cast<QWidget*>(m_saveLabel), static_cast<QWidget*>(m_single), static_cast<QWidget*>(m_separate)})
        w->show();
    Retranslate();
    return row;
}

CutItemCollectionDelegate* CutItemCollectionPanel::Row(std::uint32_t index) const
{
    auto it = m_items.find(index);
    return it == m_items.end() ? nullptr : it->second;
}

std::vector<CutItemCollectionDelegate*> CutItemCollectionPanel::Rows() const
{
    std::vector<CutItemCollectionDelegate*> out;
    for (const auto& [i, r] : m_items)
        out.push_back(r);
    return out;
}

UseCases::CutIntervalsSaveMode CutItemCollectionPanel::GetIntervalsSaveMode() const
{
    return m_separate->isChecked() ? UseCases::CutIntervalsSaveMode::SeparateFiles : UseCases::CutIntervalsSaveMode::SingleFile;
}

void CutItemCollectionPanel::SetIntervalsSaveMode(UseCases::CutIntervalsSaveMode mode)
{
    (mode == UseCases::CutIntervalsSaveMode::SeparateFiles ? m_separate : m_single)->setChecked(true);
}

void CutItemCollectionPanel::Clear()
{
    for (auto& [i, r] : m_items)
        r->deleteLater();
    for (auto& [i, r] : m_items)
        r->hide();
    m_items.clear();
    m_switch->setCurrentIndex(0);
    for (auto* w : {static_cast<QWidget*>(m_saveLabel), static_cast<QWidget*>(m_single), static_cast<QWidget*>(m_separate)})
        w->hide();
    Retranslate();
}

void CutItemCollectionPanel::SetCollectionEnabled(bool enabled)
{
    for (auto& [i, r] : m_items)
        r->setEnabled(enabled);
}

void CutItemCollectionPanel::SetPanelControlsEnabled(bool enabled)
{
    m_single->setEnabled(enabled);
    m_separate->setEnabled(enabled);
}

int CutItemCollectionPanel::GetPanelType() const { return m_switch->currentIndex(); }

}  // namespace Tavrin::Converter::Details
