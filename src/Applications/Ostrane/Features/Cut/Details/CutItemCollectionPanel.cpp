/*
 * Builds the list of fragments and its rows, and turns clicks into signals that carry the
 * fragment's number. A row is one checkable button covered by three stacked pages;
 * SetIntervalState picks the page, while the row's buttons only emit requests and leave the change
 * of state to whoever listens. The panel creates rows in AddCutItem, finds them again through a
 * map keyed by index, and shows the list as soon as there is a row. Clear drops the rows and
 * returns to the tips. Both classes rebuild their texts from stored values on a language change.
 */
#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"

#include "Gui/StyleHelpers.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutTutorialPanel.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTime>
#include <QVariant>
#include <QVBoxLayout>

namespace Tavrin::Converter::Details {

namespace {

// Looks texts up in the "TrimWindow" context. A plain tr() would search under the class name and
// miss translations filed there. The disambiguation is part of the lookup key.
QString SegmentsTr(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("TrimWindow", text, disambiguation);
}

QPushButton* RowButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Without focus, a click leaves the keyboard with the widget that had it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* RowLabel(const char* name)
{
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks reach the row's main button
    return l;
}

// The row's main button carries the row's pages: it is as tall as they are, not as its own
// (empty) text. It may be narrower than its texts: the list never scrolls sideways.
class PagesButton : public QPushButton {
public:
    explicit PagesButton(QWidget* parent) : QPushButton(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }
    // The layout is attached after construction; until then the plain button's own hints apply.
    QSize sizeHint() const override { return layout() ? layout()->totalSizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        return layout() ? QSize(0, layout()->totalMinimumSize().height()) : QPushButton::minimumSizeHint();
    }
};

#ifdef Q_OS_MACOS
// These texts appear only in tooltips. The save key itself is bound in the row's constructor,
// where Qt::CTRL means Command on macOS, so text and binding must be changed together.
const QString kSaveKeyText = QString::fromUtf8("⌘S");
const QString kDeleteKeyText = QString::fromUtf8("⌫");
#else
const QString kSaveKeyText = QStringLiteral("Ctrl+S");
const QString kDeleteKeyText = QStringLiteral("Del");
#endif

}  // namespace

// A new row is Active, unchecked and on page 0. All three pages are built up front, so a change of
// state only flips the stack and no button has to be reconnected.
CutItemCollectionDelegate::CutItemCollectionDelegate(std::uint32_t index, std::int64_t start, std::int64_t end, QWidget* parent)
    : QFrame(parent), m_index(index), m_start(start), m_end(end)
{
    setObjectName("cutItemCollectionDelegate");
    m_main = new PagesButton(this);
    m_main->setObjectName("mainButton");
    m_main->setCheckable(true);
    m_main->setFlat(true);
    m_main->setFocusPolicy(Qt::NoFocus);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName("mainStackedWidget");
    // Page 0: kept or saved.
    auto* active = new QWidget;
    active->setObjectName("activeStateFrame");
    auto* activeRow = new QHBoxLayout(active);
    activeRow->setContentsMargins(6, 4, 4, 4);
    activeRow->setSpacing(4);
    auto* activeTexts = new QVBoxLayout;
    activeTexts->setContentsMargins(0, 0, 0, 0);
    activeTexts->setSpacing(0);
    m_activeName = RowLabel("activeIntervalLabel");
    m_activeBorders = RowLabel("activeIntervalBordersLabel");
    activeTexts->addStretch(1);
    activeTexts->addWidget(m_activeName);
    activeTexts->addWidget(m_activeBorders);
    m_completed = RowLabel("completedLabel");
    m_completed->setText(QString::fromUtf8("✓"));
    m_completed->hide();
    m_save = RowButton("saveIntervalButton", SegmentsTr("Save"), active);
    m_cut = RowButton("cutIntervalButton", QString::fromUtf8("✕"), active);
    m_cut->setFixedWidth(24);
    activeRow->addLayout(activeTexts, 1);
    activeRow->addWidget(m_completed);
    activeRow->addWidget(m_save);
    activeRow->addWidget(m_cut);
    // Page 1: deleted.
    auto* deleted = new QWidget;
    deleted->setObjectName("intervalActiveStateFrame");
    auto* deletedRow = new QHBoxLayout(deleted);
    deletedRow->setContentsMargins(6, 4, 4, 4);
    deletedRow->setSpacing(4);
    auto* deletedTexts = new QVBoxLayout;
    deletedTexts->setSpacing(0);
    m_deletedName = RowLabel("deletedIntervalLabel");
    m_deletedBorders = RowLabel("deletedIntervalBordersLabel");
    m_deletedName->setEnabled(false);
    m_deletedBorders->setEnabled(false);
    deletedTexts->addStretch(1);
    deletedTexts->addWidget(m_deletedName);
    deletedTexts->addWidget(m_deletedBorders);
    m_restore = RowButton("recoveryIntervalButton", SegmentsTr("Restore"), deleted);
    deletedRow->addLayout(deletedTexts, 1);
    deletedRow->addWidget(m_restore);
    // Page 2: saving.
    auto* saving = new QWidget;
    saving->setObjectName("intervalConversionStateFrame");
    auto* savingRow = new QHBoxLayout(saving);
    savingRow->setContentsMargins(6, 4, 4, 4);
    savingRow->setSpacing(4);
    m_savingName = RowLabel("savingIntervalLabel");
    m_percent = RowLabel("progressPercentLabel");
    m_percent->setText("0%");
    m_progress = new QProgressBar;
    m_progress->setObjectName("saveProgressBar");
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_cancel = RowButton("cancelButton", SegmentsTr("Cancel"), saving);
    savingRow->addWidget(m_savingName);
    savingRow->addWidget(m_percent);
    savingRow->addWidget(m_progress, 1);
    savingRow->addWidget(m_cancel);
    // The order of insertion is a contract: SetIntervalState uses Active, Deleted and Saving (0,
    // 1, 2) directly as page indexes.
    m_pages->addWidget(active);
    m_pages->addWidget(deleted);
    m_pages->addWidget(saving);

    // The pages lie on the row's main button: a click on any page's texts reaches it.
    auto* onButton = new QHBoxLayout(m_main);
    onButton->setContentsMargins(0, 0, 0, 0);
    onButton->setSpacing(0);
    // Moves the stack from the row to the main button as its parent, which lets mouse events the
    // labels ignore travel up to that button.
    onButton->addWidget(m_pages);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_main);

    // Only the checked row's shortcut is on, so Ctrl+S saves the selected fragment.
    m_saveShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), m_save);
    m_saveShortcut->setContext(Qt::WindowShortcut);
    m_saveShortcut->setEnabled(false);
    // Emits the save button's own signal, so the key takes the same path as a mouse click and also
    // reaches listeners connected to the button directly.
    connect(m_saveShortcut, &QShortcut::activated, m_save, [this] { emit m_save->clicked(false); });

    // When a click changes the check, the button toggles first, so OnToggled has restyled the row
    // before Selected goes out. A saving row stays silent.
    connect(m_main, &QPushButton::clicked, this, [this] {
        if (m_state != Saving)
            emit Selected(m_index);
    });
    // Listening to toggled rather than clicked also covers checks made from code through
    // SetChecked.
    connect(m_main, &QPushButton::toggled, this, &CutItemCollectionDelegate::OnToggled);
    connect(m_save, &QPushButton::clicked, this, [this] { emit SaveRequested(m_index); });
    connect(m_cut, &QPushButton::clicked, this, [this] { emit DeleteRequested(m_index); });
    connect(m_restore, &QPushButton::clicked, this, [this] { emit RestoreRequested(m_index); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit AbortRequested(m_index); });
    setCursor(Qt::PointingHandCursor);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_cut)})
        GUI::ApplyStyleHint(w, QStringLiteral("enable_normal"));
    UpdateLabels();
    UpdateTooltips();
}

// Takes microseconds and drops the fraction of a second. For 1500000 and 3661999999 the division
// gives 1500 and 3661999 ms, which reads "00:00:01 - 01:01:01".
QString CutItemCollectionDelegate::BordersText(std::int64_t start, std::int64_t end)
{
    const auto clock = [](std::int64_t us) { return QTime(0, 0).addMSecs(static_cast<int>(us / 1000)).toString("hh:mm:ss"); };
    return QStringLiteral("%1 - %2").arg(clock(start), clock(end));
}

// Reads the label of page 0 whatever page is showing; UpdateLabels writes the same name to all
// three pages, so the answer holds in every state.
QString CutItemCollectionDelegate::NameText() const { return m_activeName->text(); }
QString CutItemCollectionDelegate::Borders() const { return m_activeBorders->text(); }

// Writes hidden pages too, so a later page switch needs no refresh. The bounds go to two labels
// only, as the saving page has none.
void CutItemCollectionDelegate::UpdateLabels()
{
    const QString name = QStringLiteral("%1 %2").arg(SegmentsTr("Segment", "имя фрагмента")).arg(m_index);
    for (QLabel* l : {m_activeName, m_deletedName, m_savingName})
        l->setText(name);
    const QString borders = BordersText(m_start, m_end);
    for (QLabel* l : {m_activeBorders, m_deletedBorders})
        l->setText(borders);
}

void CutItemCollectionDelegate::UpdateTooltips()
{
    m_save->setToolTip(QStringLiteral("%1 (%2)").arg(SegmentsTr("Save this segment to disc.", "тултип на дискете"), kSaveKeyText));
    m_cut->setToolTip(QStringLiteral("%1 (%2)").arg(SegmentsTr("Delete this segment.", "тултип на корзине во фрагменте"),
                                                   kDeleteKeyText));
    m_restore->setToolTip(SegmentsTr("Restore this segment", "тултип на порыться в помойке"));
}

// The labels are rebuilt from m_index, m_start and m_end, so a change of language needs nothing
// from the owner. The button captions are set once, in the constructor.
void CutItemCollectionDelegate::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        UpdateLabels();
        UpdateTooltips();
    }
    QFrame::changeEvent(event);
}

// Later signals carry the new number, because the lambdas read m_index when they fire. The panel's
// map is not touched: Row() still finds this row under the index it was added with.
void CutItemCollectionDelegate::SetIntervalIndex(std::uint32_t index)
{
    m_index = index;
    UpdateLabels();
}

void CutItemCollectionDelegate::SetIntervalStart(std::int64_t start)
{
    m_start = start;
    UpdateLabels();
}

void CutItemCollectionDelegate::SetIntervalEnd(std::int64_t end)
{
    m_end = end;
    UpdateLabels();
}

// Saved has no page of its own: its value 3 maps to page 0, which it shares with Active, and the
// check mark tells them apart. The mark stays up until SetSaved(false) is called.
void CutItemCollectionDelegate::SetIntervalState(IntervalState state)
{
    m_state = state;
    m_enabledLook = state != Deleted;
    m_pages->setCurrentIndex(state == Saved ? 0 : static_cast<int>(state));
    // Comes before the branches because an earlier Saving left the button uncheckable, and
    // SetChecked(true) for Saved would then have no effect.
    SetCheckable(true);
    if (state == Saving) {
        // A second save of the same fragment would otherwise open with the last percentage of the
        // first.
        SetSaveProgress(0);
        SetCheckable(false);
    } else if (state == Saved) {
        SetSaved(true);
        SetChecked(true);
    }
    // The checked look outranks the kept or deleted one. A checked row only remembers
    // m_enabledLook here, and OnToggled applies it once the check goes.
    if (m_hoverState != 3)
        GUI::ApplyStyleHint(this, m_enabledLook ? QStringLiteral("enable_normal") : QStringLiteral("disable_normal"));
}

// Clamped because QProgressBar ignores a value outside its range, which would leave bar and text
// apart: 130 shows as 100 on both, -5 as 0.
void CutItemCollectionDelegate::SetSaveProgress(int percent)
{
    m_progress->setValue(std::clamp(percent, 0, 100));
    m_percent->setText(QString("%1%").arg(std::clamp(percent, 0, 100)));
}

void CutItemCollectionDelegate::SetChecked(bool checked)
{
    if (!isEnabled())
        return;
    m_main->setChecked(checked);
    // Reads the button back instead of trusting the argument: a saving row is uncheckable and
    // refuses the check, so its shortcut stays off.
    m_saveShortcut->setEnabled(m_main->isChecked());
}

// Keeps look, frame and shortcut in step with the button. Unchecking goes to normal (2) even under
// the pointer; the hovered look returns with the next enter event.
void CutItemCollectionDelegate::OnToggled(bool checked)
{
    m_hoverState = checked ? 3 : 2;
    setProperty("checked", checked);
    setFrameShape(checked ? QFrame::Box : QFrame::NoFrame);
    const QString rowHint = checked ? QStringLiteral("checked")
                                    : m_enabledLook ? QStringLiteral("enable_normal") : QStringLiteral("disable_normal");
    GUI::ApplyStyleHint(this, rowHint);
    for (QPushButton* b : {m_save, m_cut, m_restore})
        GUI::ApplyStyleHint(b, checked ? QStringLiteral("checked") : QStringLiteral("enable_normal"));
    m_saveShortcut->setEnabled(checked);
}

void CutItemCollectionDelegate::enterEvent(QEvent* event)
{
    QFrame::enterEvent(event);
    // Only a normal row becomes hovered. A checked one (3) keeps its look under the pointer.
    if (isEnabled() && m_hoverState == 2) {
        m_hoverState = 0;
        GUI::ApplyStyleHint(this, m_enabledLook ? QStringLiteral("enable_hovered") : QStringLiteral("disable_hovered"));
    }
}

void CutItemCollectionDelegate::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    // Acts only on a hovered row: one that was checked while the pointer was over it is at 3 by
    // now, and resetting it would strip the checked look.
    if (isEnabled() && m_hoverState == 0) {
        m_hoverState = 2;
        GUI::ApplyStyleHint(this, m_enabledLook ? QStringLiteral("enable_normal") : QStringLiteral("disable_normal"));
    }
}

bool CutItemCollectionDelegate::IsChecked() const { return m_main->isChecked(); }
void CutItemCollectionDelegate::SetCheckable(bool checkable) { m_main->setCheckable(checkable); }
void CutItemCollectionDelegate::SetSaved(bool saved) { m_completed->setVisible(saved); }

// Delete is the fallback: a value other than Save or Restore also yields the delete button.
QPushButton* CutItemCollectionDelegate::Button(Control control) const
{
    return control == Save ? m_save : control == Restore ? m_restore : m_cut;
}

void CutItemCollectionDelegate::SetControlEnabled(Control control, bool enabled)
{
    switch (control) {
    case Save: m_save->setEnabled(enabled); break;
    case Delete: m_cut->setEnabled(enabled); break;
    case Restore: m_restore->setEnabled(enabled); break;
    }
}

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
    // The group is exclusive, so checking one choice unchecks the other, which is why
    // SetIntervalsSaveMode sets just one of them.
    auto* group = new QButtonGroup(this);
    group->addButton(m_single);
    group->addButton(m_separate);

    m_switch = new QStackedWidget(this);
    m_switch->setObjectName("panelsSwitchStackedWidget");
    // The tips must be added first. Page 0 for tips and 1 for the list is assumed by Retranslate,
    // AddCutItem, Clear and the callers of GetPanelType.
    m_switch->addWidget(new CutTutorialPanel);
    auto* scroll = m_scroll = new QScrollArea;
    scroll->setObjectName("cutItemCollection");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // rows fit the page's width
    m_rowsHost = new QWidget;
    m_rows = new QVBoxLayout(m_rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    // The stretch stays last and keeps a short list packed at the top.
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

// The header depends on the current page, so this must run after a page switch, as AddCutItem and
// Clear both do.
void CutItemCollectionPanel::Retranslate()
{
    m_header->setText(m_switch->currentIndex() == 0 ? SegmentsTr("Tips and tricks:", "заголовок над туториалом")
                                                    : SegmentsTr("Segments:", "заголовок над фрагментами"));
    m_saveLabel->setText(SegmentsTr("Save segments:", "лейбл перед радиобатонами"));
    m_single->setText(SegmentsTr("As a single file", "радиобатон"));
    m_separate->setText(SegmentsTr("As separate files", "радиобатон"));
}

void CutItemCollectionPanel::ScrollTo(CutItemCollectionDelegate* row)
{
    if (row)
        m_scroll->ensureWidgetVisible(row, 50, 50);
}

void CutItemCollectionPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QFrame::changeEvent(event);
}

// The returned pointer is not owned by the caller: the row belongs to m_rowsHost and is deleted
// some time after Clear.
CutItemCollectionDelegate* CutItemCollectionPanel::AddCutItem(std::uint32_t index, std::int64_t start, std::int64_t end)
{
    auto* row = new CutItemCollectionDelegate(index, start, end, m_rowsHost);
    // Inserts just before the closing stretch: with two rows the layout counts 3 items, so the new
    // row goes to position 2. Rows therefore appear in the order they were added.
    m_rows->insertWidget(m_rows->count() - 1, row);
    m_items.emplace(index, row);  // a second row of the same index is not addressed
    m_switch->setCurrentIndex(1);
    for (auto* w : {static_cast<QWidget*>(m_saveLabel), static_cast<QWidget*>(m_single), static_cast<QWidget*>(m_separate)})
        w->show();
    Retranslate();
    return row;
}

// Null for an unknown index, which ScrollTo accepts.
CutItemCollectionDelegate* CutItemCollectionPanel::Row(std::uint32_t index) const
{
    auto it = m_items.find(index);
    return it == m_items.end() ? nullptr : it->second;
}

// Ordered by ascending index, not by place on screen, and limited to the rows the map addresses.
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
    // Every row the list holds, also one whose index was already taken.
    for (auto* r : m_rowsHost->findChildren<CutItemCollectionDelegate*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Deletion waits for the event loop, since Clear may run inside a signal of one of these
        // rows. Until then the row still exists, so it is taken out of the layout and hidden at
        // once.
        m_rows->removeWidget(r);
        r->hide();
        r->deleteLater();
    }
    // Emptied immediately, so Row() cannot hand out a row that is waiting for deletion.
    m_items.clear();
    m_switch->setCurrentIndex(0);
    for (auto* w : {static_cast<QWidget*>(m_saveLabel), static_cast<QWidget*>(m_single), static_cast<QWidget*>(m_separate)})
        w->hide();
    Retranslate();
}

// A disabled row also ignores SetChecked and shows no hover look.
void CutItemCollectionPanel::SetCollectionEnabled(bool enabled)
{
    for (auto& [i, r] : m_items)
        r->setEnabled(enabled);
}

// Covers the header and the save choice only; the rows are switched separately through
// SetCollectionEnabled.
void CutItemCollectionPanel::SetPanelControlsEnabled(bool enabled)
{
    m_header->setEnabled(enabled);
    m_saveLabel->setEnabled(enabled);
    m_single->setEnabled(enabled);
    m_separate->setEnabled(enabled);
}

int CutItemCollectionPanel::GetPanelType() const { return m_switch->currentIndex(); }

}  // namespace Tavrin::Converter::Details
