#pragma once
// The subtitle chooser of a row: shows the text of the item's subtitles panel and opens
// it. The panel belongs to the item views; the button only shows it, and passes on its
// requests to save a track and to apply the choice to all items.
#include "Core/EventHandlerList.h"
#include "Gui/ComboBoxButton.h"
#include "Items/Adapters/IItemControllerProxyEventObserver.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Tavrin::Converter::Subtitles::Details {
class ItemPanel;
}

namespace Tavrin::Converter::Items::Adapters {
class ItemControllerProxy;
}

namespace Tavrin {

class ComboBoxForSubtitleStreams : public GUI::ComboBoxButton,
                                   public Converter::Items::Adapters::IItemControllerProxyEventObserver {
    Q_OBJECT
public:
    ComboBoxForSubtitleStreams(std::uint32_t uid, QWidget* parent = nullptr);
    ~ComboBoxForSubtitleStreams() override;

    void ApplySubtitleSettings(std::uint32_t uid) override;
    void RefreshSubtitleSettings(std::uint32_t uid) override;
    void SetNewItem(std::uint32_t uid);
    void HideDropDown();
    bool HasPanel() const;
    // Shows the item's tracks and choice as they are now (an edit elsewhere, apply to all).
    void Refresh();

public slots:
    void OnSubtitlesChanged(QString text);

signals:
    void subtitlesChanged();
    void onPopupShown();
    void ExtractSubtitles(size_t trackIndex);
    void ApplySubtitlesToAll();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateSubtitlesPanel(std::uint32_t uid);

    std::shared_ptr<Converter::Subtitles::Details::ItemPanel> m_panel;
    QString m_text;
    std::uint32_t m_uid = 0;
    QWidget* m_panelParent = nullptr;
    QMetaObject::Connection m_dropDownConnection;
    QMetaObject::Connection m_panelConnection;
    QMetaObject::Connection m_hidingConnection;
    QMetaObject::Connection m_extractConnection;
    QMetaObject::Connection m_applyConnection;
    std::optional<Core::ScopedEventRegistration<Converter::Items::Adapters::ItemControllerProxy,
                                                Converter::Items::Adapters::IItemControllerProxyEventObserver>>
        m_registration;
};

}  // namespace Tavrin
