#pragma once
// The row widget of one preset in the pop-up lists: picture, name, format, frame size,
// codecs and a help button about the row's acceleration badge. Filled once.
#include <QIcon>
#include <QWidget>

#include <memory>

class QLabel;
class QListWidgetItem;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace Tavrin {

class Ui_InGroupItem {
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* presetIcon = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* presetName = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* format = nullptr;
    QLabel* resolution = nullptr;
    QLabel* videoCodec = nullptr;
    QLabel* audioCodec = nullptr;
    QLabel* accelerationIcon = nullptr;
    QPushButton* tooltipButton = nullptr;

    void setupUi(QWidget* row);
    void retranslateUi(QWidget* row);
};

class InGroupItem : public QWidget {
    Q_OBJECT
public:
    explicit InGroupItem(QWidget* parent);
    ~InGroupItem() override;

    // Fills the labels from a preset item's roles; an item without a preset id changes nothing.
    void SetGroupItem(QListWidgetItem* item);
    void SetPresetIcon(const QIcon& icon);
    void ShowTooltipButton(bool visible);

public slots:
    void OnTooltipButtonClicked();
    void ShowTooltip();

private:
    std::unique_ptr<Ui_InGroupItem> m_ui;
    int m_badge = -1;
};

}  // namespace Tavrin
