#pragma once
// An engine frame standing for one drawn by OpenGL: packed RGB (2) or RGBA (26) in memory,
// filled by its attached task when the frame's pending work is carried out (Execute, or the
// first look at its planes).
#include "Proc/IDataVideo.h"

#include <functional>
#include <mutex>

namespace Tavrin::Ogl {

class DataVideoOGL : public RefCountImpl<Proc::IDataVideo> {
public:
    using SP = boost::intrusive_ptr<DataVideoOGL>;
    // Draws into the frame's pixels.
    using Task = std::function<void(const Proc::IDataVideo& pixels)>;

    // Empty for a format other than 2 and 26 or an empty size.
    static SP Create(int32_t format, const Conf::FrameInfo& info);

    void AttachTask(Task task);
    // Runs the attached task, once.
    void Execute() const;

    int32_t GetFormat() const override { return m_pixels->GetFormat(); }
    Conf::FrameInfo GetFrameInfo() const override { return m_pixels->GetFrameInfo(); }
    uint8_t* const* GetPlanes() const override;
    const int32_t* GetLineSizes() const override { return m_pixels->GetLineSizes(); }

private:
    explicit DataVideoOGL(Proc::IDataVideo::SP pixels) : m_pixels(std::move(pixels)) {}

    Proc::IDataVideo::SP m_pixels;
    mutable std::mutex m_lock;
    mutable Task m_task;
};

}  // namespace Tavrin::Ogl
