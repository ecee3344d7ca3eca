/*
 * SourceContext holds the demuxer and its mutex, SourceReader lists the streams, and ReaderStream
 * gives decoders access to both. References run from reader to streams and from each of them to
 * the context, never back, so no cycle keeps the file open.
 */
#pragma once
// The reader behind OpenSource: one demuxer shared by the reader and its streams.
#include "ClientAPI/ISourceReader.h"
#include "Core/RefCountable.h"
#include "Engine/Details/AvHelpers.h"

#include <boost/intrusive_ptr.hpp>

#include <mutex>
#include <vector>

namespace Tavrin::ClientAPI::Details {

// Owns the demuxer; reads from it are serialised by its mutex.
class SourceContext : public RefCountImpl<IRefCountable> {
public:
    explicit SourceContext(Engine::Details::InputContextPtr ctx) : m_ctx(std::move(ctx)) {}
    SourceContext(const SourceContext&) = delete;
    SourceContext& operator=(const SourceContext&) = delete;

    // Takes no lock itself: code that reads packets must hold Mutex() around it, as
    // VideoDecodeStream::GetFrame does, because the read position is shared by all streams.
    AVFormatContext* Get() const { return m_ctx.get(); }
    std::mutex& Mutex() const { return m_mutex; }

private:
    Engine::Details::InputContextPtr m_ctx;
    // Mutable so that the const Mutex() can hand it out for locking.
    mutable std::mutex m_mutex;
};

class ReaderStream : public RefCountImpl<Proc::IReaderStream> {
public:
    ReaderStream(boost::intrusive_ptr<SourceContext> source, std::uint32_t index);

    std::uint32_t GetIndex() const override { return m_index; }
    int GetMediaType() const override;
    Core::Property GetCodecInfo() const override;

    const boost::intrusive_ptr<SourceContext>& Source() const { return m_source; }
    AVStream* Stream() const;

private:
    // Held so that the AVStream pointer from Stream() stays valid without the reader.
    boost::intrusive_ptr<SourceContext> m_source;
    std::uint32_t m_index;
};

class SourceReader : public RefCountImpl<ISourceReader> {
public:
    explicit SourceReader(boost::intrusive_ptr<SourceContext> source);

    Core::Property GetContainerInfo() const override;
    std::uint32_t GetStreamCount() const override;
    Proc::IReaderStream::SP GetStream(std::uint32_t index) const override;

private:
    boost::intrusive_ptr<SourceContext> m_source;
    std::vector<Proc::IReaderStream::SP> m_streams;
};

}  // namespace Tavrin::ClientAPI::Details
