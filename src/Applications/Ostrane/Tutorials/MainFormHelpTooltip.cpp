/*
 * Builds a framed hint with a close button above a picture and a text, and an arrow to the right
 * of the frame. Closing only hides the widget, so its owner can show it again. Retranslate sets
 * the text at construction and on each language change.
 */
#include "src/Applications/Ostrane/Tutorials/MainFormHelpTooltip.h"

#include "Gui/MFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tavrin::Converter {

// The two children needed after construction; Qt's parent chain deletes them.
struct MainFormHelpTooltip::Impl {
    QPushButton* closeButton = nullptr;
    QLabel* text = nullptr;
};

MainFormHelpTooltip::MainFormHelpTooltip(QWidget* parent) : QWidget(parent), m_impl(MakePropagateConst<Impl>())
{
    setObjectName(QStringLiteral("mainFormHelpHint"));
    // A QWidget subclass does not paint a style sheet background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* frame = new GUI::MFrame(this, QStringLiteral("hintFrame"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    auto* closeRow = new QHBoxLayout;
    closeRow->setContentsMargins(0, 0, 0, 0);
    closeRow->setSpacing(0);
    m_impl->closeButton = new QPushButton(frame);
    m_impl->closeButton->setObjectName(QStringLiteral("closeButton"));
    m_impl->closeButton->setFocusPolicy(Qt::NoFocus);
    m_impl->closeButton->setCursor(Qt::PointingHandCursor);
    closeRow->addWidget(m_impl->closeButton, 1, Qt::AlignRight | Qt::AlignTop);
    frameLayout->addLayout(closeRow);

    auto* contentRow = new QHBoxLayout;
    contentRow->setContentsMargins(0, 0, 0, 0);
    contentRow->setSpacing(0);
    contentRow->setSizeConstraint(QLayout::SetMinimumSize);
    // Gets no picture here. Its object name, like the arrow's, is what a style sheet rule can
    // select it by, so renaming it would lose the rule.
    auto* image = new QLabel(frame);
    image->setObjectName(QStringLiteral("image"));
    m_impl->text = new QLabel(frame);
    m_impl->text->setObjectName(QStringLiteral("text"));
    // With wrapping on, the label's height follows the width it is given.
    m_impl->text->setWordWrap(true);
    contentRow->addWidget(image, 0, Qt::AlignTop);
    contentRow->addWidget(m_impl->text, 1, Qt::AlignTop);
    frameLayout->addLayout(contentRow);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The frame takes all the spare width and the arrow keeps its own.
    row->addWidget(frame, 1, Qt::AlignTop);
    auto* arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("arrow"));
    row->addWidget(arrow, 0, Qt::AlignTop);

    connect(m_impl->closeButton, &QPushButton::clicked, this, &QWidget::hide);
    Retranslate();
}

MainFormHelpTooltip::~MainFormHelpTooltip() = default;

void MainFormHelpTooltip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void MainFormHelpTooltip::Retranslate()
{
    m_impl->text->setText(
        QCoreApplication::translate("Tutorial", "Click on the question button after adding files if you need help."));
}

}  // namespace Tavrin::Converter
