/*
 * Widens the list just before the base class opens it, and swaps in a delegate that follows style
 * sheet rules.
 */
#include "Gui/MComboBox.h"

#include "Gui/StyleHelpers.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

#include <algorithm>

namespace Tavrin::GUI {

MComboBox::MComboBox(QWidget* parent) : QComboBox(parent) {}

void MComboBox::showPopup()
{
    if (m_widePopup) {
        QAbstractItemView* list = view();
        // The frame counts on both sides; the box's own width stays the lower limit, so short
        // entries never narrow the list.
        const int wanted = list->sizeHintForColumn(0) + list->frameWidth() * 2 + 24;
        list->setMinimumWidth(std::max(wanted, width()));
    }
    QComboBox::showPopup();
}

void FixComboBox(QComboBox* comboBox)
{
    if (!comboBox)
        return;
    comboBox->setItemDelegate(new QStyledItemDelegate(comboBox));
    SetRoundedProperty(comboBox->view()->window());
}

}  // namespace Tavrin::GUI
