/*
 * Builds the panel's child widgets and layouts and sets their texts. setupUi creates everything,
 * from the outer layout inwards, and stores the pointers in members that PresetsWidget reads;
 * small helpers make the parts that repeat. Qt's parent links own the widgets, so nothing is
 * deleted here. The texts are set apart, in retranslateUi, which needs the widgets from setupUi
 * and can run again when the language changes.
 */
#include "src/Applications/Ostrane/Presets/Ui_PresetsWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tavrin {

namespace {

// Checkable, because the panel marks the open page by a checked button. The text is left to
// retranslateUi, and the button group to the panel.
QToolButton* TabButton(QWidget* parent, const char* name, QHBoxLayout* layout)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    layout->addWidget(button);
    return button;
}

QPushButton* ScrollButton(QWidget* parent, const char* name, QVBoxLayout* layout)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Fixed width but free height, so the button fills the side of the tile row. NoFocus keeps a
    // click from taking the keyboard focus.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    return button;
}

// Makes one page with a list that fills it, returns the list, and passes page and grid back
// through the reference parameters. The page has no parent until the stack takes it at the next
// free index, so the order of calls decides the page numbers.
QListWidget* Page(QStackedWidget* stack, const char* pageName, const char* gridName, const char* listName,
                  QWidget*& page, QGridLayout*& grid)
{
    page = new QWidget();
    page->setObjectName(QString::fromLatin1(pageName));
    grid = new QGridLayout(page);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(page);
    list->setObjectName(QString::fromLatin1(listName));
    list->setMouseTracking(true);
    // The bars are hidden but keep their range and value; the panel's scroll buttons move the
    // horizontal one.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setDropIndicatorShown(false);
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    list->setIconSize(QSize(120, 120));
    list->setMovement(QListView::Static);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(false);
    list->setSpacing(0);
    // IconMode changes just those list properties that have not been set, so the movement, flow
    // and wrapping chosen above stay. Its own default would wrap the tiles into several rows.
    list->setViewMode(QListView::IconMode);
    list->setUniformItemSizes(true);
    grid->addWidget(list, 0, 0);
    stack->addWidget(page);
    return list;
}

}  // namespace

// Expects a panel without a layout, since a widget can have only one.
void Ui_PresetsWidget::setupUi(QWidget* panel)
{
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("PresetsWidget"));
    panel->resize(602, 245);

    verticalLayout = new QVBoxLayout(panel);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 4, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(3);
    // Only left and right get fixed values; the layout's own top and bottom margins are read first
    // and passed back.
    int top = 0, bottom = 0;
    horizontalLayout->getContentsMargins(nullptr, &top, nullptr, &bottom);
    horizontalLayout->setContentsMargins(42, top, 34, bottom);
    // The order on screen, with video before devices, differs from the page order below. Tabs are
    // tied to pages by id, not by position.
    featuredTabButton = TabButton(panel, "featuredTabButton", horizontalLayout);
    videoTabButton = TabButton(panel, "videoTabButton", horizontalLayout);
    devicesTabButton = TabButton(panel, "devicesTabButton", horizontalLayout);
    audioTabButton = TabButton(panel, "audioTabButton", horizontalLayout);
    imagesTabButton = TabButton(panel, "imagesTabButton", horizontalLayout);
    usersTabButton = TabButton(panel, "usersTabButton", horizontalLayout);
    // Takes up the free width and so pushes the search field and the detect button to the right.
    horizontalLayout->addItem(new QSpacerItem(13, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    verticalLayout_7 = new QVBoxLayout();
    verticalLayout_7->setObjectName(QStringLiteral("verticalLayout_7"));
    verticalLayout_7->setSpacing(0);
    verticalLayout_7->setContentsMargins(0, 2, 0, 0);
    search = new QLineEdit(panel);
    search->setObjectName(QStringLiteral("search"));
    verticalLayout_7->addWidget(search, 0, Qt::AlignTop);
    // This layout sits inside the line edit itself, with the label at its left end and the clear
    // button at its right.
    horizontalLayout_search = new QHBoxLayout(search);
    horizontalLayout_search->setObjectName(QStringLiteral("horizontalLayout_search"));
    horizontalLayout_search->setSpacing(0);
    horizontalLayout_search->setContentsMargins(0, 0, 10, 0);
    searchLabel = new QLabel(search);
    searchLabel->setObjectName(QStringLiteral("searchLabel"));
    searchLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout_search->addWidget(searchLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    clearSearchButton = new QPushButton(search);
    clearSearchButton->setObjectName(QStringLiteral("clearSearchButton"));
    clearSearchButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    clearSearchButton->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_search->addWidget(clearSearchButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout->addLayout(verticalLayout_7);
    horizontalLayout->addItem(new QSpacerItem(3, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    deviceDetectButton = new QPushButton(panel);
    deviceDetectButton->setObjectName(QStringLiteral("deviceDetectButton"));
    deviceDetectButton->setFocusPolicy(Qt::NoFocus);
    deviceDetectButton->setProperty("styleHint", QStringLiteral("smallButton"));
    horizontalLayout->addWidget(deviceDetectButton);
    verticalLayout->addLayout(horizontalLayout);

    presetsGroupBox = new QGroupBox(panel);
    presetsGroupBox->setObjectName(QStringLiteral("presetsGroupBox"));
    verticalLayout_2 = new QVBoxLayout(presetsGroupBox);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(5);

    verticalLayout_3 = new QVBoxLayout();
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    int left = 0, right = 0;
    verticalLayout_3->getContentsMargins(&left, nullptr, &right, &bottom);
    verticalLayout_3->setContentsMargins(left, 0, right, bottom);
    scrollLeftButton = ScrollButton(presetsGroupBox, "scrollLeftButton", verticalLayout_3);
    horizontalLayout_2->addLayout(verticalLayout_3);

    stackedWidget = new QStackedWidget(presetsGroupBox);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setMouseTracking(true);
    // Pages get indexes 0 to 5 in this order, which m_pageLists in PresetsWidget.cpp has to
    // repeat.
    featuredListWidget = Page(stackedWidget, "featuredPage", "gridLayout_1", "featuredListWidget", featuredPage, gridLayout_1);
    devicesListWidget = Page(stackedWidget, "devicesPage", "gridLayout_2", "devicesListWidget", devicesPage, gridLayout_2);
    videoListWidget = Page(stackedWidget, "videoPage", "gridLayout_3", "videoListWidget", videoPage, gridLayout_3);
    audioListWidget = Page(stackedWidget, "audioPage", "gridLayout_4", "audioListWidget", audioPage, gridLayout_4);
    imagesListWidget = Page(stackedWidget, "imagesPage", "gridLayout_5", "imagesListWidget", imagesPage, gridLayout_5);
    usersListWidget = Page(stackedWidget, "usersPage", "gridLayout_6", "usersListWidget", usersPage, gridLayout_6);
    horizontalLayout_2->addWidget(stackedWidget);

    verticalLayout_4 = new QVBoxLayout();
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->getContentsMargins(&left, nullptr, &right, &bottom);
    verticalLayout_4->setContentsMargins(left, 0, right, bottom);
    scrollRightButton = ScrollButton(presetsGroupBox, "scrollRightButton", verticalLayout_4);
    horizontalLayout_2->addLayout(verticalLayout_4);

    verticalLayout_2->addLayout(horizontalLayout_2);
    verticalLayout->addWidget(presetsGroupBox);

    // Must follow the creation of the widgets it writes to, as it uses their pointers without a
    // check.
    retranslateUi(panel);
    // Index 4 is the images page; the panel's constructor later switches to Featured.
    stackedWidget->setCurrentIndex(4);
    // Looks for slots named on_object_signal, so object names must be set by now. PresetsWidget
    // declares no such slot.
    QMetaObject::connectSlotsByName(panel);
}

// Also called on a language change, so it sets texts only. The translation context is the literal
// PresetsWidget, which the translation files have to use for these strings.
void Ui_PresetsWidget::retranslateUi(QWidget*)
{
    featuredTabButton->setText(QCoreApplication::translate("PresetsWidget", "Popular"));
    videoTabButton->setText(QCoreApplication::translate("PresetsWidget", "Video"));
    devicesTabButton->setText(QCoreApplication::translate("PresetsWidget", "Devices"));
    audioTabButton->setText(QCoreApplication::translate("PresetsWidget", "Audio"));
    imagesTabButton->setText(QCoreApplication::translate("PresetsWidget", "Images"));
    usersTabButton->setText(QCoreApplication::translate("PresetsWidget", "Users"));
    search->setPlaceholderText(QCoreApplication::translate("PresetsWidget", "Enter your device or needed format..."));
    deviceDetectButton->setText(QString());
    scrollLeftButton->setText(QString());
    scrollRightButton->setText(QString());
}

}  // namespace Tavrin
