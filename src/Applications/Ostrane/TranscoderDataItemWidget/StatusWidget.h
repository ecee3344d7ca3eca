#pragma once
// The status line of a row and of the joined file: a message (with an icon in the success
// mode) or, for warnings and errors, a button that can be clicked. The mode is the
// dynamic property "statusMessageStyle" for the style sheet.
#include "Gui/MFrame.h"

#include <memory>

class QLabel;

namespace Tavrin::GUI {
class IconButton;
}

namespace Tavrin::Converter {

class StatusWidget : public GUI::MFrame {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment textAlignment READ getTextAlignment WRITE setTextAlignment)
public:
    enum Mode { Default = 0, Processing = 1, Success = 2, Warning = 3, Error = 4 };

    struct UI {
        QLabel* messageIcon = nullptr;
        QLabel* message = nullptr;
        GUI::MFrame* statusFrame = nullptr;
        GUI::IconButton* statusButton = nullptr;
    };

    explicit StatusWidget(QWidget* parent = nullptr);
    ~StatusWidget() override;

    Mode GetMode() const;
    void SetMode(Mode mode);
    void SetText(const QString& text);
    // The text shown, in whichever part shows it.
    QString GetText() const;
    const UI& GetUI() const;

    Qt::Alignment getTextAlignment() const;
    void setTextAlignment(Qt::Alignment alignment);

signals:
    void Clicked();

private:
    void ApplyStyleTag();

    std::unique_ptr<UI> m_ui;
    Mode m_mode = Default;
};

// The style tag of a mode; "default" for values outside the enumeration.
QString StatusStyleTag(int mode);

}  // namespace Tavrin::Converter
