#pragma once
// The pop-up in which the user renames one item's output file. The name must be one file
// name: it stays in the item's output folder and never names the source file.
#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Tavrin {

namespace GUI {
class MFrame;
}
namespace Gui {
class ExtendedLabel;
}

class TranscoderModel;

class Ui_OutputPathEditor {
public:
    void SetupUi(QWidget* editor);
    void Retranslate(QWidget* editor);

    QLabel* outputNameLabel = nullptr;
    QLabel* inputNameLabel = nullptr;
    Gui::ExtendedLabel* inputFilename = nullptr;
    QLineEdit* outputFilename = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* okButton = nullptr;
    GUI::MFrame* inputNamesFrame = nullptr;
    GUI::MFrame* outputNamesFrame = nullptr;
    GUI::MFrame* inputOutputNamesFrame = nullptr;
    GUI::MFrame* buttonsFrame = nullptr;
    GUI::MFrame* container = nullptr;
    QLabel* errorLabel = nullptr;
};

class OutputPathEditor : public QWidget {
    Q_OBJECT
public:
    OutputPathEditor(TranscoderModel& model, QWidget* parent = nullptr);
    ~OutputPathEditor() override;

    void SetItemUid(std::uint32_t uid);
    const Ui_OutputPathEditor& GetUi() const;

public slots:
    void Accept();

signals:
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui_OutputPathEditor> m_ui;
    TranscoderModel& m_model;
    std::uint32_t m_uid = 0;
};

}  // namespace Tavrin
