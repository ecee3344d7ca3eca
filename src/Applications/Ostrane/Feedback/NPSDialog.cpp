/*
 * Builds the survey window in code: a question, a grid with one column per score, the labels for
 * both ends of the scale and the Send button. The button group holds the chosen score, as button
 * ids equal scores; there is no separate copy. Changes and clicks leave as RatingChanged and
 * SendRequested, and the dialog itself sends nothing. Texts are set in Retranslate alone, which
 * runs at construction, on a new product name and on a language change.
 */
#include "src/Applications/Ostrane/Feedback/NPSDialog.h"

#include "Gui/StyleHelpers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace Tavrin::Converter::Feedback {

namespace {
QString T(const char* text) { return QCoreApplication::translate("NPSDialog", text); }
// Both ends count: 0 to 10 makes eleven buttons.
const int kScores = 11;
}  // namespace

// The widgets and the group belong to their Qt parents; these pointers are for access and are not
// deleted here.
struct NPSDialog::Impl {
    QString productName;
    QButtonGroup* group = nullptr;
    QLabel* top = nullptr;
    QLabel* minRating = nullptr;
    QLabel* maxRating = nullptr;
    QPushButton* send = nullptr;
};

NPSDialog::NPSDialog(QWidget* parent) : QDialog(parent), m_impl(std::make_unique<Impl>())
{
    auto* mainFrame = new QFrame(this);
    mainFrame->setObjectName(QStringLiteral("mainFrame"));
    auto* own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    own->setSpacing(0);
    own->addWidget(mainFrame);

    auto* mainLayout = new QVBoxLayout(mainFrame);
    m_impl->top = new QLabel(mainFrame);
    m_impl->top->setObjectName(QStringLiteral("topLabel"));
    m_impl->top->setWordWrap(true);
    m_impl->top->setAlignment(Qt::AlignCenter);
    mainLayout->addWidget(m_impl->top, 1, Qt::AlignCenter);
    mainLayout->addStretch();

    auto* gridFrame = new QFrame(mainFrame);
    gridFrame->setObjectName(QStringLiteral("gridFrame"));
    auto* gridFrameLayout = new QVBoxLayout(gridFrame);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_impl->group = new QButtonGroup(this);
    m_impl->group->setExclusive(true);
    // Column i holds the picture, the button and the number of score i. The column index is also
    // the button's id in the group, which GetRating and SetRating rely on.
    for (int i = 0; i < kScores; ++i) {
        auto* emoji = new QLabel(gridFrame);
        emoji->setObjectName(QStringLiteral("emoji%1").arg(i));
        // Starts disabled like its unchecked button; the toggled connection below then keeps the
        // picture enabled exactly while its button is checked.
        emoji->setEnabled(false);
        auto* button = new QRadioButton(gridFrame);
        button->setObjectName(QStringLiteral("button%1").arg(i));
        button->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        m_impl->group->addButton(button, i);
        auto* number = new QLabel(QString::number(i), gridFrame);
        // The number labels share one object name, so a single style sheet rule can reach them
        // all, while pictures and buttons are named by score.
        number->setObjectName(QStringLiteral("number"));
        number->setAlignment(Qt::AlignCenter);
        number->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        grid->addWidget(emoji, 0, i, Qt::AlignCenter);
        grid->addWidget(button, 1, i, Qt::AlignCenter);
        grid->addWidget(number, 2, i);
        connect(button, &QAbstractButton::toggled, emoji, &QWidget::setEnabled);
    }
    gridFrameLayout->addLayout(grid);
    auto* ends = new QHBoxLayout;
    m_impl->minRating = new QLabel(gridFrame);
    m_impl->minRating->setObjectName(QStringLiteral("minRatingLabel"));
    m_impl->maxRating = new QLabel(gridFrame);
    m_impl->maxRating->setObjectName(QStringLiteral("maxRatingLabel"));
    ends->addWidget(m_impl->minRating, 0, Qt::AlignLeft);
    ends->addStretch();
    ends->addWidget(m_impl->maxRating, 0, Qt::AlignRight);
    gridFrameLayout->addLayout(ends);
    mainLayout->addWidget(gridFrame, 0, Qt::AlignHCenter);

    m_impl->send = new QPushButton(mainFrame);
    m_impl->send->setObjectName(QStringLiteral("sendButton"));
    GUI::ApplyStyleHint(m_impl->send, QStringLiteral("activeButton"));
    mainLayout->addWidget(m_impl->send, 0, Qt::AlignHCenter);

    // Moving from 3 to 7 toggles two buttons and so emits RatingChanged twice. The signal carries
    // no score; listeners ask GetRating.
    connect(m_impl->group, qOverload<QAbstractButton*, bool>(&QButtonGroup::buttonToggled), this,
            [this](QAbstractButton*, bool) { emit RatingChanged(); });
    connect(m_impl->send, &QPushButton::clicked, this, &NPSDialog::SendRequested);
    // Comes last because it writes to labels and a button that must exist by then. The product
    // name is still empty here.
    Retranslate();
}

NPSDialog::~NPSDialog() = default;

int NPSDialog::GetRating() const { return m_impl->group->checkedId(); }

void NPSDialog::SetRating(int rating)
{
    // A rating without a button, such as -1 or 11, finds null and leaves the choice as it is;
    // ClearRating is the way to remove it.
    if (QAbstractButton* button = m_impl->group->button(rating))
        button->setChecked(true);
}

void NPSDialog::ClearRating()
{
    // An exclusive group keeps one button checked; it lets go only while not exclusive.
    m_impl->group->setExclusive(false);
    // Unchecking the chosen button emits RatingChanged while GetRating gives -1, so listeners must
    // expect that value.
    for (QAbstractButton* button : m_impl->group->buttons())
        button->setChecked(false);
    m_impl->group->setExclusive(true);
}

void NPSDialog::SetTitle(const QString& title) { setWindowTitle(title); }

void NPSDialog::SetProductName(const QString& name)
{
    m_impl->productName = name;
    Retranslate();
}

void NPSDialog::SetSendEnabled(bool enabled) { m_impl->send->setEnabled(enabled); }

void NPSDialog::Retranslate()
{
    // The sentence is rich text because of the bold tags, so the name is escaped: "A & B" goes in
    // as "A &amp; B" and a "<" in it cannot start a tag.
    m_impl->top->setText(T("Would you recommend <b>%1</b> to your friends?").arg(m_impl->productName.toHtmlEscaped()));
    m_impl->minRating->setText(T("Wouldn't recommend"));
    m_impl->maxRating->setText(T("Would totally recommend"));
    m_impl->send->setText(T("Send"));
}

void NPSDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

}  // namespace Tavrin::Converter::Feedback
