#pragma once
// The process-wide access of the list's rows to the item views: the subtitles panel of an
// item and the edit button's click. GUI thread. Without a model set it has no panels.
#include <QObject>

#include <cstdint>
#include <map>
#include <memory>

namespace Tavrin {
class TranscoderModel;
}

namespace Tavrin::Converter::Subtitles::Details {
class ItemPanel;
}

namespace Tavrin::Converter::Items::Details {

class ItemViewProxy : public QObject {
    Q_OBJECT
public:
    static ItemViewProxy* GetInstance();

    // Drops every panel made for the previous model.
    void SetTranscoderModel(TranscoderModel* model);
    // The item's panel, made on first request and kept until the item's panel is
    // released; empty without a model or when the model has no such item.
    std::shared_ptr<Subtitles::Details::ItemPanel> GetSubtitlesPanel(std::uint32_t uid);
    void ReleaseSubtitlesPanel(std::uint32_t uid);
    void EditButtonClick();

signals:
    void EditButtonClicked();

private:
    ItemViewProxy() = default;
    TranscoderModel* m_model = nullptr;
    std::map<std::uint32_t, std::shared_ptr<Subtitles::Details::ItemPanel>> m_panels;
};

}  // namespace Tavrin::Converter::Items::Details
