#pragma once
// The satisfaction survey: a score from 0 to 10, an optional e-mail address and comment.
// Nothing is sent unless the user presses Send.
#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Tavrin::Converter {

class NPSSurveyDialog : public QDialog {
    Q_OBJECT
public:
    explicit NPSSurveyDialog(QWidget* parent = nullptr);

    int Score() const;  // -1 until one is chosen
    QString Email() const;
    QString Comment() const;

private:
    QButtonGroup* m_scores;
    QLineEdit* m_email;
    QPlainTextEdit* m_comment;
    QPushButton* m_send;
};

}  // namespace Tavrin::Converter
