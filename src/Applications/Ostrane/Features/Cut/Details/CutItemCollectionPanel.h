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
    void SetSaveProgress(int percent);
    void SetChecked(bool checked);
    bool IsChecked() const;
    void SetControlEnabled(Control control, bool enabled);
    QPushButton* Button(Control control) const;
    QPushButton* CancelButton() const { return m_cancel; }

signals:
    void Selected(std::uint32_t index);
    void SaveRequested(std::uint32_t index);
    void DeleteRequested(std::uint32_t index);
    void RestoreRequested(std::uint32_t index);
    void AbortRequested(std::uint32_t index);

private:
    std::uint32_t m_index;
    IntervalState m_state = Active;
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

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel* m_header;
    QLabel* m_saveLabel;
    QRadioButton* m_single;
    QRadioButton* m_separate;
    QStackedWidget* m_switch;
    QWidget* m_rowsHost;
    QVBoxLayout* m_rows;
    std::map<std::uint32_t, CutItemCollectionDelegate*> m_items;
};

}  // namespace Tavrin::Converter::Details
