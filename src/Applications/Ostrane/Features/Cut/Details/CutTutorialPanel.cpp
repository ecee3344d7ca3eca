/*
 * Lays out four rows, each an icon label beside a wrapping text, and fills in the texts in a
 * separate step. That step runs at the end of construction and again whenever the language
 * changes. The icon labels get only an object name here, no picture.
 */
#include "src/Applications/Ostrane/Features/Cut/Details/CutTutorialPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Tavrin::Converter::Details {

CutTutorialPanel::CutTutorialPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName("cutTutorialPanel");
    auto label = [](const char* name) {
        auto* l = new QLabel;
        l->setObjectName(name);
        l->setWordWrap(true);
        return l;
    };
    m_marker = label("markerDescriptionLabel");
    m_scissors = label("scissorsDescriptionLabel");
    m_trash = label("trashDescriptionLabel");
    m_zoom = label("zoomDescriptionLabel");
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    // This table sets the order on screen: marker, zoom, scissors, trash. It also pairs each icon
    // name with its text, so reorder or add hints here, not where the labels are created.
    const std::pair<const char*, QLabel*> hints[] = {{"markerIconLabel", m_marker}, {"zoomIconLabel", m_zoom},
                                                     {"scissorsIconLabel", m_scissors}, {"trashIconLabel", m_trash}};
    for (const auto& [icon, text] : hints) {
        auto* frame = new QFrame;
        frame->setObjectName("frame");
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* iconLabel = new QLabel;
        iconLabel->setObjectName(icon);
        row->addWidget(iconLabel);
        row->addWidget(text, 1);
        rows->addWidget(frame);
    }
    // Takes up spare height, so the hints stay together at the top.
    rows->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    Retranslate();
}

// Needs all four labels to exist. The last argument of each call is part of the lookup key, so
// editing it loses the translation just as editing the English text does.
void CutTutorialPanel::Retranslate()
{
    m_marker->setText(QCoreApplication::translate("TrimWindow", "Set the playback marker to where you want to cut the file.",
                                                  "туториал_маркер проигрывания"));
    m_scissors->setText(QCoreApplication::translate("TrimWindow", "Click the scissors to cut the file.", "туториал_ножницы"));
    m_trash->setText(QCoreApplication::translate("TrimWindow", "Click the trash can to delete a segment.", "туториал_корзина"));
    m_zoom->setText(QCoreApplication::translate("TrimWindow", "Zoom the timeline to make the best cut.", "туториал_зум"));
}

void CutTutorialPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QFrame::changeEvent(event);
}

}  // namespace Tavrin::Converter::Details
