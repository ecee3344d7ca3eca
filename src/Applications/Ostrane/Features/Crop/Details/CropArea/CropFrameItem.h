#pragma once
// The crop frame in the scene laid over the picture: the picture dimmed outside it, a
// two-tone outline, a 3 x 3 grid and eight handles. Dragging inside moves it within the work
// rectangle (the picture); dragging an edge or a corner resizes it, freely (at least 16 units)
// or at the kept ratio within the scene. The item's position is the frame's top-left corner.
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/ICropFrameItem.h"

#include <QGraphicsItem>

#include <memory>

namespace Tavrin::Converter::Details {

class StylingObject;

class CropFrameItem : public QGraphicsItem, public ICropFrameItem {
public:
    enum FrameSides : int32_t {
        NoSide = -2,
        InsideFrame = -1,
        LeftTopCorner = 0,
        TopSide = 1,
        RightTopCorner = 2,
        RightSide = 3,
        RightBottomCorner = 4,
        BottomSide = 5,
        LeftBottomCorner = 6,
        LeftSide = 7,
    };

    CropFrameItem();
    ~CropFrameItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void SetRelativeFrameInScene(const QRectF& relative) override;
    void SetWorkRect(const QRectF& rect) override;
    void SetKeepAspectRatio(bool keep) override;
    void SetAspectRatio(double ratio) override;
    void SetEnabled(bool on) override;
    QRectF GetSelectionFrameRect() const override;
    void RegisterEventHandler(ICropFrameItemObserver* observer) override;
    void UnregisterEventHandler(ICropFrameItemObserver* observer) override;

    // Where a scene point is: inside, on an edge or a corner, or outside.
    FrameSides FrameSideForMousePosition(const QPointF& p) const;
    double GetAspectRatio() const { return m_aspectRatio; }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QRectF FrameInScene() const;
    QRectF RelativeFromAbsolute(const QRectF& rect) const;
    QRectF AbsoluteFromRelative(const QRectF& relative) const;
    void SetFrameInScene(const QRectF& rect);
    QPointF CornerPointForPlace(FrameSides side) const;
    void SetCursorForMousePosition(const QPointF& p);
    void HoverEventHandler(QGraphicsSceneHoverEvent* event);
    void HandleDragging(const QPointF& p);
    void HandleResizing(const QPointF& p);
    QRectF ResizedFree(const QPointF& p) const;
    QRectF ResizedKeepingRatio(const QPointF& p) const;
    void RestoreAspectRatio();
    void DrawBackground(QPainter* painter);

    Core::EventHandlerList<ICropFrameItemObserver> m_observers;
    QRectF m_workRect;
    QRectF m_frame{0, 0, 0, 0};
    std::unique_ptr<StylingObject> m_styling;
    bool m_hovered = false;
    bool m_dragging = false;
    bool m_resizing = false;
    bool m_enabled = true;
    bool m_keepAspectRatio = false;
    double m_aspectRatio = 0;
    QPointF m_pressPosition;
    QPointF m_pressTopLeft, m_pressBottomRight;
    FrameSides m_activeSide = NoSide;
};

}  // namespace Tavrin::Converter::Details
