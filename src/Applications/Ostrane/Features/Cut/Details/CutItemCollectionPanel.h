#pragma once
// The side panel of the trim page: tips while there are no fragments, otherwise one row per
// fragment (name, bounds, save, delete or restore, progress with cancel while saving) and
// the choice between saving the kept fragments as one file or as separate files.
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutPresenter.h"

#include <QFrame>

#include <cstdint>
#include <functional>
#include <map>

class QLabel;
class QPushButton;
class QProgressBar;
class QRadioButton;
class QScrollArea;
class QShortcut;
class QStackedWidget;
class QVBoxLayout;

namespace Tavrin::Converter::Details {

class CutItemCollectionDelegate : public QFrame {
    Q_OBJECT
public:
    enum IntervalState : std::int32_t { Active = 0, Deleted = 1, Saving = 2, Saved = 3 };
    enum Control : std::int32_t { Save = 0, Delete = 1, Restore = 2 };

    CutItemCollectionDelegate(std::uint32_t index, std::int64_t start, std::int64_t end, QWidget* parent);

    void SetIntervalState(IntervalState state);
    IntervalState GetIntervalState() const { return m_state; }
    void SetIntervalIndex(std::uint32_t index);
    void SetIntervalStart(std::int64_t start);
    void SetIntervalEnd(std::int64_t end);
    void SetSaveProgress(int percent);
    // Nothing while the row is disabled; the checked row's Ctrl+S saves it.
    void SetChecked(bool checked);
    bool IsChecked() const;
    void SetCheckable(bool checkable);
    void SetSaved(bool saved);
    void SetControlEnabled(Control control, bool enabled);
    QPushButton* Button(Control control) const;
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* MainButton() const { return m_main; }
    // The bounds as the row writes them: "hh:mm:ss - hh:mm:ss".
    static QString BordersText(std::int64_t start, std::int64_t end);
    QString NameText() const;
    QString Borders() const;

protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

signals:
    void Selected(std::uint32_t index);
    void SaveRequested(std::uint32_t index);
    void DeleteRequested(std::uint32_t index);
    void RestoreRequested(std::uint32_t index);
    void AbortRequested(std::uint32_t index);

private:
    void UpdateLabels();
    void UpdateTooltips();
    void OnToggled(bool checked);

    std::uint32_t m_index;
    std::int64_t m_start, m_end;
    IntervalState m_state = Active;
    bool m_enabledLook = true;
    std::uint32_t m_hoverState = 2;  // 0 hovered, 2 normal, 3 checked
    QLabel* m_activeName;
    QLabel* m_activeBorders;
    QLabel* m_deletedName;
    QLabel* m_deletedBorders;
    QLabel* m_savingName;
    QShortcut* m_saveShortcut;
    QPushButton* m_main;
    QStackedWidget* m_pages;
    QLabel* m_completed;
    QPushButton* m_save;
    QPushButton* m_cut;
    QPushButton* m_restore;
    QPushButton* m_cancel;
    QProgressBar* m_progress;
    QLabel* m_percent;
};

class CutItemCollectionPanel : public QFrame {
    Q_OBJECT
public:
    explicit CutItemCollectionPanel(QWidget* parent = nullptr);

    CutItemCollectionDelegate* AddCutItem(std::uint32_t index, std::int64_t start, std::int64_t end);
    CutItemCollectionDelegate* Row(std::uint32_t index) const;
    std::vector<CutItemCollectionDelegate*> Rows() const;
    UseCases::CutIntervalsSaveMode GetIntervalsSaveMode() const;
    void SetIntervalsSaveMode(UseCases::CutIntervalsSaveMode mode);
    void Clear();
    void SetCollectionEnabled(bool enabled);
    void SetPanelControlsEnabled(bool enabled);
    // 0 tips, 1 segments.
    int GetPanelType() const;
    // Scrolls the list so the row shows with 50 pixels around it; null is ignored.
    void ScrollTo(CutItemCollectionDelegate* row);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel* m_header;
    QLabel* m_saveLabel;
    QRadioButton* m_single;
    QRadioButton* m_separate;
    QStackedWidget* m_switch;
    QScrollArea* m_scroll;
    QWidget* m_rowsHost;
    QVBoxLayout* m_rows;
    std::map<std::uint32_t, CutItemCollectionDelegate*> m_items;
};

}  // namespace Tavrin::Converter::Details
