/*
 * Declares a frame that implements two control interfaces at once, one for cutting and one for
 * undo and redo. Callers register observers and switch controls through overloads chosen by the
 * observer or enum type, so the two groups stay apart in the API and in their observer lists. Both
 * groups still share one button map, which Button reads for either.
 */
#pragma once
// The cut tools above the timeline: set a cut marker (C), delete the selected fragment
// (Delete), undo (Ctrl+Z) and redo (Ctrl+Shift+Z or Ctrl+Y).
#include "src/Applications/Ostrane/Features/Cut/Adapters/IUndoRedoControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerCutControls.h"

#include <QFrame>

#include <map>

class QPushButton;

namespace Tavrin::Converter::Details {

class PlayerCutControls : public QFrame, public Adapters::IPlayerCutControls, public Adapters::IUndoRedoControls {
    Q_OBJECT
public:
    using CutControl = Adapters::IPlayerCutControls::Control;
    using UndoRedoControl = UseCases::IUndoRedoPresenter::Control;

    explicit PlayerCutControls(QWidget* parent = nullptr);
    ~PlayerCutControls() override;

    void RegisterEventHandler(Adapters::IPlayerCutControlsEventObserver* o) override { m_cutObservers.Add(o); }
    void UnregisterEventHandler(Adapters::IPlayerCutControlsEventObserver* o) override { m_cutObservers.Remove(o); }
    void RegisterEventHandler(Adapters::IUndoRedoControlsObserver* o) override { m_undoObservers.Add(o); }
    void UnregisterEventHandler(Adapters::IUndoRedoControlsObserver* o) override { m_undoObservers.Remove(o); }
    bool IsControlEnabled(CutControl control) const override;
    void SetControlEnabled(CutControl control, bool enabled) override;
    bool IsControlEnabled(UndoRedoControl control) const override;
    void SetControlEnabled(UndoRedoControl control, bool enabled) override;

    // Returns null when the key has no entry; the keys are those listed at m_buttons.
    QPushButton* Button(int key) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Needs all four buttons in m_buttons; called by the constructor and on a language change.
    void Retranslate();

    Core::EventHandlerList<Adapters::IPlayerCutControlsEventObserver> m_cutObservers;
    Core::EventHandlerList<Adapters::IUndoRedoControlsObserver> m_undoObservers;
    std::map<int, QPushButton*> m_buttons;  // 1 set marker, 2 cut, 3 undo, 4 redo
};

}  // namespace Tavrin::Converter::Details
