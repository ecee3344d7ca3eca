/*
 * Builds four buttons in two framed groups and turns their clicks into observer calls: marker and
 * cut go to one observer list, undo and redo to another. The buttons live in one map under small
 * integer keys, and KeyOf turns both public enums into those keys, so the two pairs of enable
 * methods share the lookup in Button. The constructor must fill the map before it connects clicks,
 * sets hotkeys and calls Retranslate, since these index the map directly. A language change runs
 * Retranslate again.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"

#include "GuiUtil/Hotkeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace Tavrin::Converter::Details {

namespace {

// Keys start at 1 so that 0 can stand for no button: KeyOf returns 0 for a value outside its enum,
// and Button(0) then finds nothing.
constexpr int kSetMarker = 1, kCut = 2, kUndo = 3, kRedo = 4;

int KeyOf(PlayerCutControls::CutControl c)
{
    switch (c) {
    case PlayerCutControls::CutControl::SetCutMarker: return kSetMarker;
    case PlayerCutControls::CutControl::Cut: return kCut;
    }
    return 0;
}

int KeyOf(PlayerCutControls::UndoRedoControl c)
{
    switch (c) {
    case PlayerCutControls::UndoRedoControl::Undo: return kUndo;
    case PlayerCutControls::UndoRedoControl::Redo: return kRedo;
    }
    return 0;
}

}  // namespace

PlayerCutControls::PlayerCutControls(QWidget* parent) : QFrame(parent)
{
    setObjectName("playerCutControls");
    const std::pair<int, const char*> names[] = {{kSetMarker, "cutWidgetSetCutMarkerButton"}, {kCut, "cutWidgetCutButton"},
                                                 {kUndo, "undoButton"}, {kRedo, "redoButton"}};
    // Indexed by key, not by loop position, so slot 0 is a filler: kCut is 2 and picks the third
    // entry. A new key needs its text at the matching index.
    const char* texts[] = {"", "✂", "✕", "↶", "↷"};
    for (const auto& [key, name] : names) {
        auto* b = new QPushButton(QString::fromUtf8(texts[key]), this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(36, 30);
        m_buttons[key] = b;
    }
    auto* cutFrame = new QFrame(this);
    cutFrame->setObjectName("cutFrame");
    auto* cutRow = new QHBoxLayout(cutFrame);
    cutRow->setContentsMargins(0, 0, 8, 0);
    cutRow->setSpacing(4);
    // Adding a button to this layout makes cutFrame its parent in place of the panel it was
    // created in.
    cutRow->addWidget(m_buttons[kSetMarker]);
    cutRow->addWidget(m_buttons[kCut]);
    auto* undoFrame = new QFrame(this);
    undoFrame->setObjectName("undoRedoFrame");
    auto* undoRow = new QHBoxLayout(undoFrame);
    undoRow->setContentsMargins(0, 0, 0, 0);
    undoRow->setSpacing(4);
    undoRow->addWidget(m_buttons[kUndo]);
    undoRow->addWidget(m_buttons[kRedo]);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(cutFrame);
    row->addWidget(undoFrame);
    row->setSizeConstraint(QLayout::SetMinimumSize);

    using Cut = Adapters::IPlayerCutControlsEventObserver;
    using Undo = Adapters::IUndoRedoControlsObserver;
    connect(m_buttons[kSetMarker], &QPushButton::clicked, this, [this] { m_cutObservers.Execute(&Cut::OnAddCutMarker); });
    connect(m_buttons[kCut], &QPushButton::clicked, this, [this] { m_cutObservers.Execute(&Cut::OnCutRequested); });
    connect(m_buttons[kUndo], &QPushButton::clicked, this, [this] { m_undoObservers.Execute(&Undo::OnUndo); });
    connect(m_buttons[kRedo], &QPushButton::clicked, this, [this] { m_undoObservers.Execute(&Undo::OnRedo); });

    Hotkeys::SetButtonHotkey(m_buttons[kCut], {QKeySequence(Qt::Key_Delete), "Delete", "Cut"},
                             {QKeySequence(Qt::Key_Backspace), "Backspace", "Cut"});
    Hotkeys::SetButtonHotkey(m_buttons[kSetMarker], {QKeySequence(Qt::Key_C), "C", "SetCutMarker"});
    Hotkeys::SetButtonHotkey(m_buttons[kUndo], {QKeySequence(Qt::CTRL | Qt::Key_Z), "Ctrl+Z", "Undo"});
    Hotkeys::SetButtonHotkey(m_buttons[kRedo], {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "", "Redo"});
    QPushButton* redo = m_buttons[kRedo];
    // Ctrl+Y emits the button's own clicked signal, so it ends in the same OnRedo call as a press
    // of the button.
    Hotkeys::SetAdditionalControlHotkeys(redo, {{QKeySequence(Qt::CTRL | Qt::Key_Y), "", [redo] { emit redo->clicked(false); }}});
    Hotkeys::SetSeparateHotkeysString(redo, {"Ctrl+Y", "Ctrl+Shift+Z"});
    // Runs last, as each tooltip is built from its button, whose hotkeys are set above.
    Retranslate();
}

PlayerCutControls::~PlayerCutControls() = default;

void PlayerCutControls::Retranslate()
{
    // m_buttons[key] would insert a null pointer for a key that is absent, so tip may be called
    // only with keys the constructor has filled.
    auto tip = [this](int key, const char* text, const char* comment) {
        m_buttons[key]->setToolTip(Hotkeys::ToolTipWithHotkey(m_buttons[key], QCoreApplication::translate("TrimWindow", text, comment)));
    };
    tip(kSetMarker, "<b>Cut</b><br>Cut the file in the current position.", "тултип на ножницы над таймлайном");
    tip(kCut, "<b>Delete</b><br>Click the segment you want to delete and then click the trash can.",
        "тултип на корзине над таймлайном");
    tip(kUndo, "<b>Undo</b><br>Undo the last action.", nullptr);
    tip(kRedo, "<b>Redo</b><br>Repeat the last action.", nullptr);
}

void PlayerCutControls::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QFrame::changeEvent(event);
}

// Uses find rather than operator[], so an unknown key gives null and leaves the map unchanged.
QPushButton* PlayerCutControls::Button(int key) const
{
    auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

// A control without a button counts as disabled.
bool PlayerCutControls::IsControlEnabled(CutControl c) const
{
    auto* b = Button(KeyOf(c));
    return b && b->isEnabled();
}

void PlayerCutControls::SetControlEnabled(CutControl c, bool enabled)
{
    if (auto* b = Button(KeyOf(c)))
        b->setEnabled(enabled);
}

bool PlayerCutControls::IsControlEnabled(UndoRedoControl c) const
{
    auto* b = Button(KeyOf(c));
    return b && b->isEnabled();
}

void PlayerCutControls::SetControlEnabled(UndoRedoControl c, bool enabled)
{
    if (auto* b = Button(KeyOf(c)))
        b->setEnabled(enabled);
}

}  // namespace Tavrin::Converter::Details
