#pragma once
// A panel for saving an item to its own format without converting it: the save button
// that turns into a progress line while the save runs, a button that clears the item's
// effects (an item with effects cannot be saved that way), a hint with a question mark,
// a pop-up hint and a box that lists the effects in the way. It only presents: the host
// connects the signals and feeds progress, states and texts back through the setters.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Progress.h"

#include <QMessageBox>
#include <QWidget>

#include <memory>

namespace Tavrin {

namespace App {
class ISettingsManager;
}

class ProgressButton;

namespace Converter {

class ItemLosslessSaverWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int leftContentMargin READ GetLeftContentMargin WRITE SetLeftContentMargin)
    Q_PROPERTY(int rightContentMargin READ GetRightContentMargin WRITE SetRightContentMargin)
    Q_PROPERTY(int topContentMargin READ GetTopContentMargin WRITE SetTopContentMargin)
    Q_PROPERTY(int bottomContentMargin READ GetBottomContentMargin WRITE SetBottomContentMargin)
    Q_PROPERTY(int margin READ GetMargin WRITE SetMargin)
public:
    // settings: where the pop-up hint keeps its "don't show again" choice; null means the
    // application settings manager.
    explicit ItemLosslessSaverWidget(QWidget* parent = nullptr,
                                     std::shared_ptr<App::ISettingsManager> settings = nullptr);
    ~ItemLosslessSaverWidget() override;

    void SetTextToolTip(const QString& header, const QString& body, const QString& mainWidgetName,
                        const QString& settingsKey);
    // Above the save button, right edges lined up; shown at most once in this widget's life.
    void ShowToolTip();
    void SetTextQuestionMarkToolTip(const QString& text);
    void SetProgress(Progress progress);
    void SetProgressEnabled(bool enabled);
    void SetLosslessSaveEnabled(bool enabled);
    void SetClearAllEffectsEnabled(bool enabled);
    void SetClearAllEffectsToolTip(const QString& text);
    // Lists the applied effects under the fixed question and asks modally; Ok is
    // "Reset effects".
    QMessageBox::StandardButton ShowAlertBox(const QString& informativeText);
    void UpdateTranslation();

    int GetLeftContentMargin() const;
    void SetLeftContentMargin(int margin);
    int GetRightContentMargin() const;
    void SetRightContentMargin(int margin);
    int GetTopContentMargin() const;
    void SetTopContentMargin(int margin);
    int GetBottomContentMargin() const;
    void SetBottomContentMargin(int margin);
    int GetMargin() const;
    void SetMargin(int margin);

signals:
    void LosslessSaveRequested();
    void LosslessSaveAborted();
    void ClearAllEffectsRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyMargins();

    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Converter
}  // namespace Tavrin
