#pragma once
// The "Applied effects:" pop-up: one entry per effect group of an item and a "Remove"
// button that asks to strip the selected group.
#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

namespace Tavrin {

namespace GUI {
class MFrame;
}

class Ui_EffectListWidget {
public:
    void SetupUi(QWidget* widget);
    void Retranslate(QWidget* widget);

    GUI::MFrame* containerFrame = nullptr;
    GUI::MFrame* appliedEffectsFrame = nullptr;
    QLabel* appliedEffectsLabel = nullptr;
    GUI::MFrame* effectListWidgetFrame = nullptr;
    QListWidget* effectList = nullptr;
    GUI::MFrame* removeButtonFrame = nullptr;
    QPushButton* removeButton = nullptr;
};

class EffectListWidget : public QWidget {
    Q_OBJECT
public:
    explicit EffectListWidget(QWidget* parent = nullptr);
    ~EffectListWidget() override;

    // Replaces the entries; an empty list changes nothing.
    void ShowEffectsList(const QStringList& names);
    void Clear();
    void UpdateListSize();
    int GetEntryCount() const;
    QListWidget* GetList() const;
    QPushButton* GetRemoveButton() const;

signals:
    void RemoveEffectsGroupRequested(QString name);
    void Closed();

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnRemoveClicked();

    std::unique_ptr<Ui_EffectListWidget> m_ui;
};

// The translated name of an effect group; empty for an unknown one.
QString EffectGroupText(const QString& group);

}  // namespace Tavrin
