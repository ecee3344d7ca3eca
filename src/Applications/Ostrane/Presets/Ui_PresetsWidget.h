/*
 * Gathers pointers to the widgets and layouts of one panel, so that the code behind the panel
 * reaches them through a single object. The pointers are null until setupUi has run for a panel,
 * so that call has to come before a member is used. Qt's classes are only declared ahead here, and
 * code that calls into a member needs the full header of its class.
 */
#pragma once
// The form of the presets panel: tab buttons, search field and detect button above six
// pages of tiles between two scroll buttons. Object names are the style sheet's hooks.
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace Tavrin {

// Has no destructor and frees nothing. A copy shares the same widgets, and the plain pointers do
// not turn null when a widget is deleted, so they must not be used once the panel's widgets are
// gone.
class Ui_PresetsWidget {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* featuredTabButton = nullptr;
    QToolButton* videoTabButton = nullptr;
    QToolButton* devicesTabButton = nullptr;
    QToolButton* audioTabButton = nullptr;
    QToolButton* imagesTabButton = nullptr;
    QToolButton* usersTabButton = nullptr;
    QVBoxLayout* verticalLayout_7 = nullptr;
    QLineEdit* search = nullptr;
    QHBoxLayout* horizontalLayout_search = nullptr;
    QLabel* searchLabel = nullptr;
    QPushButton* clearSearchButton = nullptr;
    QPushButton* deviceDetectButton = nullptr;
    QGroupBox* presetsGroupBox = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QPushButton* scrollLeftButton = nullptr;
    // The pages below are declared with devices before video, while the tab buttons have video
    // first; do not take a position in one group as an index into the other.
    QStackedWidget* stackedWidget = nullptr;
    QWidget* featuredPage = nullptr;
    QGridLayout* gridLayout_1 = nullptr;
    QListWidget* featuredListWidget = nullptr;
    QWidget* devicesPage = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QListWidget* devicesListWidget = nullptr;
    QWidget* videoPage = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QListWidget* videoListWidget = nullptr;
    QWidget* audioPage = nullptr;
    QGridLayout* gridLayout_4 = nullptr;
    QListWidget* audioListWidget = nullptr;
    QWidget* imagesPage = nullptr;
    QGridLayout* gridLayout_5 = nullptr;
    QListWidget* imagesListWidget = nullptr;
    QWidget* usersPage = nullptr;
    QGridLayout* gridLayout_6 = nullptr;
    QListWidget* usersListWidget = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QPushButton* scrollRightButton = nullptr;

    // Ends on page 4 and connects slots by name.
    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);
};

}  // namespace Tavrin
