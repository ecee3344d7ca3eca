#pragma once
// One overlay effect on the player's picture: turns the page's records into the state of
// its selection-frame item and tells whether the overlay is to be shown.
#include "Core/Property.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameSettings.h"

#include <QRectF>

#include <string>

namespace Tavrin {

class IEffectPresenter {
public:
    virtual ~IEffectPresenter() = default;
    virtual std::string GetEffectId() const = 0;
    virtual bool IsActive() const = 0;
    virtual void ChangeParameters(const Core::Property& record) = 0;
    virtual void ChangeSettings(const Converter::SelectionFrameSettings& settings) = 0;
    virtual void SetWorkRect(const QRectF& rect) = 0;
    virtual QRectF GetWorkRect() const = 0;
    virtual void SetFrameRect(const QRectF& rect) = 0;
    virtual QRectF GetFrameRect() const = 0;
    virtual void SetPlayerMode(bool outputMode) = 0;
    virtual bool GetPlayerMode() const = 0;
};

// What both presenters keep: the work rect, the frame rect and whether the output view shows.
class EffectPresenter : public IEffectPresenter {
public:
    QRectF GetWorkRect() const override { return m_workRect; }
    QRectF GetFrameRect() const override { return m_frameRect; }
    void SetPlayerMode(bool outputMode) override { m_playerMode = outputMode; }
    bool GetPlayerMode() const override { return m_playerMode; }
    void ChangeSettings(const Converter::SelectionFrameSettings&) override {}

protected:
    // Scene rectangle of a relative frame in the work rect.
    static QRectF ToScene(const QRectF& relative, const QRectF& work)
    {
        return {relative.x() * work.width() + work.left(), relative.y() * work.height() + work.top(),
                relative.width() * work.width(), relative.height() * work.height()};
    }
    // The record's frame when it carries all four frame children.
    static bool ReadFrame(const Core::Property& record, QRectF& frame);
    // A transparency child outside 0..255 is refused before anything is applied.
    static int ReadTransparency(const Core::Property& record, const std::string& key, int fallback);

    QRectF m_workRect;
    QRectF m_frameRect;
    bool m_playerMode = true;
};

}  // namespace Tavrin
