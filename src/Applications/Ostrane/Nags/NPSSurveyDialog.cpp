/*
 * Builds a modal form with a row of score buttons, two optional text fields and a pair of closing
 * buttons. Choosing a score unlocks Send, which accepts the dialog; the other button rejects it.
 * The dialog sends nothing itself: the caller reads the three values after it closes, while the
 * object still exists.
 */
#include "src/Applications/Ostrane/Nags/NPSSurveyDialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tavrin::Converter {

namespace {
QString T(const char* text) { return QCoreApplication::translate("NPS+Feedback", text); }
}  // namespace

NPSSurveyDialog::NPSSurveyDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("NPSSurveyDialog");
    setWindowTitle(T("Feedback"));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(T("How likely are you to recommend Transvelor to a friend or colleague?"), this);
    question->setWordWrap(true);
    layout->addWidget(question);

    auto* row = new QHBoxLayout;
    m_scores = new QButtonGroup(this);
    // Each button's id in the group is its score, so checkedId() gives the answer with no mapping.
    // The group is exclusive by default: pressing 9 after 7 releases 7.
    for (int score = 0; score <= 10; ++score) {
        auto* button = new QPushButton(QString::number(score), this);
        button->setObjectName(QStringLiteral("score%1").arg(score));
        button->setCheckable(true);
        m_scores->addButton(button, score);
        row->addWidget(button);
    }
    layout->addLayout(row);

    m_email = new QLineEdit(this);
    m_email->setObjectName("email");
    m_email->setPlaceholderText(T("E-mail (optional)"));
    layout->addWidget(m_email);
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName("comment");
    m_comment->setPlaceholderText(T("Comment (optional)"));
    layout->addWidget(m_comment);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(T("Not now"), this);
    cancel->setObjectName("cancel");
    m_send = new QPushButton(T("Send"), this);
    m_send->setObjectName("send");
    m_send->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(m_send);
    layout->addLayout(buttons);

    // One click is enough to enable Send for good, since an exclusive group does not let the user
    // uncheck the chosen button by clicking it again.
    connect(m_scores, QOverload<int>::of(&QButtonGroup::idClicked), this, [this] { m_send->setEnabled(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this, &QDialog::accept);
}

int NPSSurveyDialog::Score() const { return m_scores->checkedId(); }
QString NPSSurveyDialog::Email() const { return m_email->text(); }
QString NPSSurveyDialog::Comment() const { return m_comment->toPlainText(); }

}  // namespace Tavrin::Converter
