/*
 * Declares a presenter that keeps one caption item in a scene it does not own and remembers the
 * values last shown, so that a repeated record sets nothing but the frame.
 */
#pragma once
// The caption on the player's picture: a text item in a selection frame.
#include "src/Applications/Ostrane/Effect/IEffectPresenter.h"

#include <memory>

class QGraphicsScene;

namespace Tavrin {
namespace Gui {
class ISelectionFrameEventHandler;
class TextWatermarkItem;
}  // namespace Gui

class CaptionsEffectPresenter : public EffectPresenter {
public:
    static std::shared_ptr<IEffectPresenter> CreatePresenter(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler);
    CaptionsEffectPresenter(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler);
    ~CaptionsEffectPresenter() override;

    std::string GetEffectId() const override;
    bool IsActive() const override;
    void ChangeParameters(const Core::Property& record) override;
    void SetWorkRect(const QRectF& rect) override;
    void SetFrameRect(const QRectF& rect) override;
    Gui::TextWatermarkItem& GetItem() const { return *m_item; }

private:
    void ApplyParameters(const std::string& text, const std::string& font, const std::string& fill, const std::string& outline,
                         int transparency);

    // Not owned and may be null; the destructor still reads it, so a scene given here must outlive
    // the presenter.
    QGraphicsScene* m_scene;
    std::unique_ptr<Gui::TextWatermarkItem> m_item;
    // Last values given to m_item, with font and colours in serialized form; ApplyParameters
    // compares against them.
    std::string m_text, m_font, m_fill, m_outline;
    int m_transparency = 255;
};

}  // namespace Tavrin
