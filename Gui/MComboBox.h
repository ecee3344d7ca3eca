#pragma once
// The widget library's combo box. With widePopupEnabled its list opens at least as wide as
// its widest entry, so long names are never cut in the list.
#include <QComboBox>

namespace Tavrin::GUI {

class MComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool widePopupEnabled READ IsWidePopupEnabled WRITE SetWidePopupEnabled)
public:
    explicit MComboBox(QWidget* parent = nullptr);

    bool IsWidePopupEnabled() const { return m_widePopup; }
    void SetWidePopupEnabled(bool on) { m_widePopup = on; }

    void showPopup() override;

private:
    bool m_widePopup = false;
};

// Lets the style sheet style the entries of the box's list (Qt's default item view of a
// combo box ignores item rules) and gives the list its own rounded window.
void FixComboBox(QComboBox* comboBox);

}  // namespace Tavrin::GUI
