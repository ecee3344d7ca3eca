#pragma once
// A movable, resizable frame on a graphics scene with a content drawn inside it (a
// caption, a picture). The user drags it by its inside and resizes it by its corners; every
// change is reported to the handler as a frame relative to the work rect (the picture's
// rectangle in the scene), with the information caption "x, y, w × h" in percent above it.
#include "Gui/SelectionFrame/IFrameRenderSource.h"

#include <QGraphicsItem>

namespace Tavrin::Gui {

class ISelectionFrameEventHandler;

class SelectionFrameGraphicsItem : public QGraphicsItem, public IFrameRenderSource {
public:
    explicit SelectionFrameGraphicsItem(ISelectionFrameEventHandler* handler, QGraphicsItem* parent = nullptr);
    ~SelectionFrameGraphicsItem() override;

    // Origin and scale of the relative frames.
    void SetWorkRect(const QRectF& rect);
    QRectF GetWorkRect() const { return m_workRect; }
    // Places the frame (scene coordinates) and reports the relative frame.
    void SetFrameInScene(const QRectF& sceneRect);
    QRectF GetSceneFrame() const override { return m_frame; }
    QRectF GetRelativeFrame() const;
    void SetTransparency(int transparency) { m_transparency = transparency; }
    int GetTransparency() const override { return m_transparency; }
    // Switched on, the frame takes the content's aspect ratio again.
    void SetKeepAspectRatio(bool keep);
    bool GetKeepAspectRatio() const { return m_keepAspect; }
    bool IsRendered() const override { return isVisible() && !m_frame.isEmpty(); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    // Width over height of the content; 0 when it has none.
    virtual double ContentAspect() const = 0;
    virtual void PaintContent(QPainter* painter, const QRectF& frame) const = 0;

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    enum class Zone { None, Move, TopLeft, TopRight, BottomLeft, BottomRight };
    Zone ZoneAt(const QPointF& scenePos) const;
    QString CaptionText() const;
    QRectF CaptionRect() const;

    ISelectionFrameEventHandler* m_handler;
    QRectF m_workRect;
    QRectF m_frame;
    int m_transparency = 0;
    bool m_keepAspect = true;
    Zone m_drag = Zone::None;
    QPointF m_pressPos;
    QRectF m_pressFrame;
};

}  // namespace Tavrin::Gui
