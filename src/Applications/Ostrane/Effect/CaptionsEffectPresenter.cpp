/*
 * Shows a caption on a graphics scene through a text item driven by property records.
 * ChangeParameters reads a record, fills a missing value from the last known one and hands all
 * five to ApplyParameters, which forwards only those that differ. The frame takes its own path: it
 * is mapped to the scene through the item's work rectangle, so SetWorkRect has to come before a
 * record that carries a frame.
 */
#include "src/Applications/Ostrane/Effect/CaptionsEffectPresenter.h"

#include "Gui/SelectionFrame/TextWatermarkItem.h"
#include "Util/QtStringSerialization.h"
#include "src/Applications/Ostrane/Constants.h"

#include <QColor>
#include <QFont>
#include <QGraphicsScene>

namespace Tavrin {

std::shared_ptr<IEffectPresenter> CaptionsEffectPresenter::CreatePresenter(QGraphicsScene* scene,
                                                                          Gui::ISelectionFrameEventHandler* handler)
{
    return std::make_shared<CaptionsEffectPresenter>(scene, handler);
}

CaptionsEffectPresenter::CaptionsEffectPresenter(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler)
    : m_scene(scene), m_item(std::make_unique<Gui::TextWatermarkItem>(handler))
{
    if (m_scene)
        m_scene->addItem(m_item.get());
}

CaptionsEffectPresenter::~CaptionsEffectPresenter()
{
    // A QGraphicsScene deletes the items it still holds when it is destroyed, so the item is taken
    // out before the unique_ptr frees it; removeItem gives the ownership back.
    if (m_scene && m_item->scene() == m_scene)
        m_scene->removeItem(m_item.get());
}

std::string CaptionsEffectPresenter::GetEffectId() const { return GUI_EFFECT_CAPTIONS; }

bool CaptionsEffectPresenter::IsActive() const { return !m_item->GetText().isEmpty() && GetPlayerMode(); }

void CaptionsEffectPresenter::SetWorkRect(const QRectF& rect)
{
    m_workRect = rect;
    m_item->SetWorkRect(rect);
}

void CaptionsEffectPresenter::SetFrameRect(const QRectF& rect)
{
    m_frameRect = rect;
    m_item->SetFrameInScene(rect);
}

void CaptionsEffectPresenter::ChangeParameters(const Core::Property& record)
{
    // Outside player mode the record is dropped whole, not kept for later.
    if (!GetPlayerMode())
        return;
    const int transparency = ReadTransparency(record, GUI_EFFECT_CAPTIONS_TRANSPARENCY, 255);
    // A value the record does not carry stays as it was.
    auto text = [&record](const std::string& key, const std::string& last) {
        return record.ChildExists(key) ? record[key].GetString() : last;
    };
    ApplyParameters(text(GUI_EFFECT_CAPTIONS_TEXT, m_text), text(GUI_EFFECT_CAPTIONS_FONT, m_font),
                    text(GUI_EFFECT_CAPTIONS_FILL_COLOR, m_fill), text(GUI_EFFECT_CAPTIONS_OUTLINE_COLOR, m_outline),
                    record.ChildExists(GUI_EFFECT_CAPTIONS_TRANSPARENCY) ? transparency : m_transparency);
    QRectF frame;
    if (ReadFrame(record, frame))
        m_item->SetFrameInScene(ToScene(frame, m_item->GetWorkRect()));
}

void CaptionsEffectPresenter::ApplyParameters(const std::string& text, const std::string& font, const std::string& fill,
                                              const std::string& outline, int transparency)
{
    // Each value is remembered only after the item has taken it, so if deserializing throws, the
    // old value stays and the next record tries again.
    if (text != m_text) {
        m_item->SetText(QString::fromStdString(text));
        m_text = text;
    }
    if (font != m_font) {
        m_item->SetFont(Util::DeserializeFromString<QFont>(font));
        m_font = font;
    }
    if (fill != m_fill) {
        m_item->SetFillColor(Util::DeserializeFromString<QColor>(fill));
        m_fill = fill;
    }
    if (outline != m_outline) {
        m_item->SetOutlineColor(Util::DeserializeFromString<QColor>(outline));
        m_outline = outline;
    }
    if (transparency != m_transparency) {
        m_item->SetTransparency(transparency);
        m_transparency = transparency;
    }
}

}  // namespace Tavrin
