/*
 * Builds the page around a new segment panel and publishes that panel in a static holder. The
 * panel then has both a Qt parent and a shared pointer, so the order of teardown matters: the
 * destructor detaches it from the page first.
 */
#include "src/Applications/Ostrane/Features/Cut/Details/TrimSettingsWidget.h"

#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"

#include <QCoreApplication>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Tavrin {
namespace {

std::shared_ptr<Converter::Details::CutItemCollectionPanel>& Holder()
{
    static std::shared_ptr<Converter::Details::CutItemCollectionPanel> m_cutItemCollectionPanel;
    return m_cutItemCollectionPanel;
}

// The held panel is a widget: it must go while the application still exists.
void ReleaseHolder() { Holder().reset(); }

}  // namespace

TrimSettingsWidget::TrimSettingsWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName("TrimSettingsWidget");
    resize(330, 347);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("hBoxLayout_2");
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new Converter::Details::CutItemCollectionPanel(this);
    m_panel->setObjectName("cutItemCollectionPanel");
    layout->addWidget(m_panel);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // A static initialiser runs once, so building several pages registers the release routine a
    // single time.
    static const bool registered = [] {
        qAddPostRoutine(ReleaseHolder);
        return true;
    }();
    (void)registered;
    // Replaces the previous page's panel in the holder, which gives up its reference to that one.
    Holder() = std::shared_ptr<Converter::Details::CutItemCollectionPanel>(m_panel);
}

// QWidget's destructor deletes the remaining children, and the holder would later delete the same
// panel again.
TrimSettingsWidget::~TrimSettingsWidget()
{
    // The holder keeps the panel; the page's children go without it.
    if (Holder().get() == m_panel)
        m_panel->setParent(nullptr);
}

std::shared_ptr<Converter::Details::CutItemCollectionPanel> TrimSettingsWidget::GetCutItemCollectionPanel() { return Holder(); }

void TrimSettingsWidget::changeEvent(QEvent* event) { QWidget::changeEvent(event); }

}  // namespace Tavrin
