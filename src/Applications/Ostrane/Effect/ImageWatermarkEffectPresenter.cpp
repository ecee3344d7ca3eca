/*
 * Keeps one picture item on a graphics scene in step with the watermark record it is given.
 * ChangeParameters reads the record, filling gaps with defaults, and ApplyParameters compares the
 * result with the values kept from the last call, so a picture is loaded only when its path
 * changes. The work rect has to be set before a record arrives, since relative frames are turned
 * into scene coordinates through it.
 */
#include "src/Applications/Ostrane/Effect/ImageWatermarkEffectPresenter.h"

#include "Gui/SelectionFrame/ImageWatermarkItem.h"
#include "src/Applications/Ostrane/Constants.h"

#include <QGraphicsScene>
#include <QPixmap>

#include <stdexcept>

namespace Tavrin {

std::shared_ptr<IEffectPresenter> ImageWatermarkEffectPresenter::CreatePresenter(QGraphicsScene* scene,
                                                                                Gui::ISelectionFrameEventHandler* handler)
{
    return std::make_shared<ImageWatermarkEffectPresenter>(scene, handler);
}

ImageWatermarkEffectPresenter::ImageWatermarkEffectPresenter(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler)
    : m_scene(scene), m_item(std::make_unique<Gui::ImageWatermarkItem>(handler))
{
    if (m_scene)
        m_scene->addItem(m_item.get());
}

// m_item owns the item, so it is taken off the scene before that pointer deletes it. The
// comparison skips the removal when the item is no longer on this scene.
ImageWatermarkEffectPresenter::~ImageWatermarkEffectPresenter()
{
    if (m_scene && m_item->scene() == m_scene)
        m_scene->removeItem(m_item.get());
}

std::string ImageWatermarkEffectPresenter::GetEffectId() const { return GUI_EFFECT_WATERMARK; }

bool ImageWatermarkEffectPresenter::IsActive() const { return !m_path.empty() && !m_item->GetPixmap().isNull() && GetPlayerMode(); }

void ImageWatermarkEffectPresenter::SetWorkRect(const QRectF& rect)
{
    m_workRect = rect;
    m_item->SetWorkRect(rect);
}

void ImageWatermarkEffectPresenter::SetFrameRect(const QRectF& rect)
{
    m_frameRect = rect;
    m_item->SetFrameInScene(rect);
}

// The width is limited first, then the height, and each cut recomputes the other side from the
// aspect. A 1000x1000 picture in an 800x600 work rect at the origin becomes 400x400, then 300x300,
// and lands at (250, 150).
QRectF ImageWatermarkEffectPresenter::CalculateFrameRect(int imageWidth, int imageHeight, const QRectF& work)
{
    double width = imageWidth, height = imageHeight;
    const double aspect = imageHeight > 0 ? static_cast<double>(imageWidth) / imageHeight : 1.0;
    if (width > work.width() * 0.5) {
        width = work.width() * 0.5;
        height = width / aspect;
    }
    if (height > work.height() * 0.5) {
        height = work.height() * 0.5;
        width = height * aspect;
    }
    return {work.left() + (work.width() - width) * 0.5, work.top() + (work.height() - height) * 0.5, width, height};
}

void ImageWatermarkEffectPresenter::ChangeParameters(const Core::Property& record)
{
    if (!GetPlayerMode())
        return;
    const int transparency = ReadTransparency(record, GUI_EFFECT_WATERMARK_TRANSPARENCY, 255);
    const std::string path =
        record.ChildExists(GUI_EFFECT_WATERMARK_IMAGE_PATH) ? record[GUI_EFFECT_WATERMARK_IMAGE_PATH].GetString() : std::string();
    const bool keep = record.ChildExists(GUI_EFFECT_WATERMARK_KEEP_ASPECT_RATIO) ? record[GUI_EFFECT_WATERMARK_KEEP_ASPECT_RATIO].GetBool()
                                                                                 : true;
    // A zero-sized frame stands for "no frame in the record"; ApplyParameters tests for it.
    QRectF frame(0, 0, 0, 0);
    ReadFrame(record, frame);
    ApplyParameters(path, keep, transparency, frame);
}

void ImageWatermarkEffectPresenter::ApplyParameters(const std::string& path, bool keepAspectRatio, int transparency,
                                                    const QRectF& frame)
{
    // Clearing the path is enough to make IsActive false. The item keeps its pixmap, but naming
    // the same file again loads it anew because m_path no longer matches.
    if (path.empty()) {
        m_path.clear();
        return;
    }
    const bool hasFrame = frame.width() != 0 && frame.height() != 0;
    if (path == m_path) {
        if (hasFrame)
            m_item->SetFrameInScene(ToScene(frame, m_item->GetWorkRect()));
    } else {
        const QPixmap pixmap(QString::fromStdString(path));
        if (pixmap.isNull())
            throw std::logic_error("Incorrect watermark file");
        const QRectF scene = hasFrame ? ToScene(frame, m_item->GetWorkRect())
                                      : CalculateFrameRect(pixmap.width(), pixmap.height(), m_workRect);
        // Stored only once the pixmap has loaded: a file that fails throws above, with the old
        // path and picture still in place.
        m_path = path;
        m_item->SetImage(pixmap, scene);
    }
    if (keepAspectRatio != m_keepAspectRatio) {
        m_item->SetKeepAspectRatio(keepAspectRatio);
        m_keepAspectRatio = keepAspectRatio;
    }
    if (transparency != m_transparency) {
        m_item->SetTransparency(transparency);
        m_transparency = transparency;
    }
}

}  // namespace Tavrin
