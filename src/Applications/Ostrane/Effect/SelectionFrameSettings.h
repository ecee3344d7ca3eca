#pragma once
// A selection frame as the pages placed on the picture hear of it: x, y, width and height as
// fractions of the picture (0 to 1). Sent when the user moves or resizes the frame.
#include <QRectF>

namespace Tavrin::Converter {

class SelectionFrameSettings {
public:
    SelectionFrameSettings() = default;
    explicit SelectionFrameSettings(const QRectF& frame) : m_frame(frame) {}
    virtual ~SelectionFrameSettings() = default;
    const QRectF& GetFrame() const { return m_frame; }
    void SetFrame(const QRectF& frame) { m_frame = frame; }

private:
    QRectF m_frame;
};

class ISelectionFrameEventListener {
public:
    virtual ~ISelectionFrameEventListener() = default;
    virtual void SettingsChanged(const SelectionFrameSettings& settings) = 0;
};

}  // namespace Tavrin::Converter
