/*
 * Lays out a one-row strip with a line of text, a start button and a close button, and passes
 * clicks on as the panel's own signals. The panel decides nothing itself: whoever listens to
 * StartTutorial and Close opens the help or hides the strip. Texts are set in Retranslate, once
 * from the constructor and again on a language change.
 */
#include "src/Applications/Ostrane/Tutorials/IntroTutorialPanel.h"

#include "Gui/WidgetResources.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Tavrin::Converter {

// Plain pointers: the panel is the Qt parent of these widgets and deletes them.
struct IntroTutorialPanel::Impl {
    QLabel* startTutorialLabel = nullptr;
    QPushButton* startTutorialButton = nullptr;
    QPushButton* closeTutorialPanelButton = nullptr;
};

IntroTutorialPanel::IntroTutorialPanel(QWidget* parent) : GUI::MFrame(parent), m_impl(MakePropagateConst<Impl>())
{
    GUI::InitWidgetResources();
    m_impl->startTutorialLabel = new QLabel(this);
    m_impl->startTutorialLabel->setObjectName(QStringLiteral("startTutorialLabel"));
    m_impl->startTutorialButton = new QPushButton(this);
    m_impl->startTutorialButton->setObjectName(QStringLiteral("startTutorialButton"));
    m_impl->closeTutorialPanelButton = new QPushButton(this);
    m_impl->closeTutorialPanelButton->setObjectName(QStringLiteral("closeTutorialPanelButton"));
    // Without a focus policy neither a click nor the Tab key moves the keyboard focus here.
    for (QPushButton* button : {m_impl->startTutorialButton, m_impl->closeTutorialPanelButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // This stretch and the one after the start button share the spare width, which centres the
    // text and button in the room left of the close button.
    row->addStretch();
    row->addWidget(m_impl->startTutorialLabel, 0, Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_impl->startTutorialButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch();
    row->addWidget(m_impl->closeTutorialPanelButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    connect(m_impl->startTutorialButton, &QPushButton::clicked, this, &IntroTutorialPanel::StartTutorial);
    connect(m_impl->closeTutorialPanelButton, &QPushButton::clicked, this, &IntroTutorialPanel::Close);
    Retranslate();
}

IntroTutorialPanel::~IntroTutorialPanel() = default;

// A hidden button takes no room in the layout, so the text and start button are centred over the
// full width.
void IntroTutorialPanel::SetClosePanelAllowed(bool allowed) { m_impl->closeTutorialPanelButton->setVisible(allowed); }

void IntroTutorialPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    GUI::MFrame::changeEvent(event);
}

void IntroTutorialPanel::Retranslate()
{
    m_impl->startTutorialLabel->setText(
        QCoreApplication::translate("Tutorial", "Learn how to use the program in a few simple steps."));
    m_impl->startTutorialButton->setText(QCoreApplication::translate("Tutorial", "LET'S GO!"));
}

}  // namespace Tavrin::Converter
