#pragma once
// A label that draws its picture scaled to its own size, against its left or right edge
// and centred vertically; or a black area in its empty state.
#include <QLabel>
#include <QPixmap>

namespace Tavrin::Converter::AIUpscaling::Details {

class AIUpscalingScaledPixmap : public QLabel {
    Q_OBJECT
public:
    enum MaskAnchor : int { ANCHOR_LEFT = 0, ANCHOR_RIGHT = 1 };

    explicit AIUpscalingScaledPixmap(QWidget* parent = nullptr);

    void SetScaledPixmap(const QPixmap& pixmap);
    void SetOverscaleEnabled(bool enabled);
    void SetKeepAspectRatioEnabled(bool enabled);
    void SetMaskAnchor(const MaskAnchor& anchor);
    void ShowEmptyPixmap(bool show);
    bool FitsToScreen(const QSize& size) const;
    bool IsEmptyShown() const { return m_showEmpty; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_keepAspect = true;
    bool m_overscale = true;
    bool m_showEmpty = false;
    QPixmap m_source;
    QSize m_sourceSize{-1, -1};
    QPixmap m_scaled;
    QPoint m_offset{0, 0};
    MaskAnchor m_anchor = ANCHOR_LEFT;
};

}  // namespace Tavrin::Converter::AIUpscaling::Details
