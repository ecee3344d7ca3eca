#include "Proc/PixelFormats/DataVideoOGL.h"

#include "Proc/DataVideoFF.h"

namespace Tavrin::Ogl {

DataVideoOGL::SP DataVideoOGL::Create(int32_t format, const Conf::FrameInfo& info)
{
    if (format != 2 && format != 26)
        return {};
    Proc::IDataVideo::SP pixels = Proc::DataVideoFF::Create(format, info);
    return pixels ? SP(new DataVideoOGL(std::move(pixels))) : SP();
}

void DataVideoOGL::AttachTask(Task task)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_task = std::move(task);
}

void DataVideoOGL::Execute() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_task)
        return;
    // Dropped before it runs, so a task that throws is not run twice and what it holds goes.
    Task task = std::move(m_task);
    m_task = nullptr;
    task(*m_pixels);
}

uint8_t* const* DataVideoOGL::GetPlanes() const
{
    Execute();
    return m_pixels->GetPlanes();
}

}  // namespace Tavrin::Ogl
