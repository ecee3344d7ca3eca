#pragma once
// Loads media information of items on a pool of worker threads, one per core.
//
// Requests name items by uid; the item is looked up in the source only when its turn
// comes, so an item removed in the meantime is skipped. The completion runs on the
// worker thread after the item was filled, whether loading succeeded or not (the item's
// status and error say which); skipped and dropped requests get no completion. Nothing
// here blocks the caller except Shutdown.
#include "Core/PropagateConstPtr.h"
#include "Transcoder/IDataItemSource.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace Tavrin {

class MediaInfoExtractorQueue
    : public boost::intrusive_ref_counter<MediaInfoExtractorQueue, boost::thread_safe_counter> {
public:
    using Ptr = boost::intrusive_ptr<MediaInfoExtractorQueue>;
    using Completion = std::function<void(std::uint32_t uid)>;

    // The source must outlive the queue's work: its owner calls Shutdown before it goes.
    static Ptr Create(const IDataItemSource& source);

    ~MediaInfoExtractorQueue();
    MediaInfoExtractorQueue(const MediaInfoExtractorQueue&) = delete;
    MediaInfoExtractorQueue& operator=(const MediaInfoExtractorQueue&) = delete;

    void Enqueue(std::uint32_t uid, Completion done);
    // The same for each uid in order, with one completion for all. The caller only hands the
    // list over: a worker turns it into requests, so a long list costs the caller one call.
    void Enqueue(const std::vector<std::uint32_t>& uids, Completion done);
    // Drops every pending request; running ones finish.
    void RemoveAll();
    // True while a request is pending or running.
    bool IsBusy() const;
    // Longest time one source may take to read before it is given up.
    void SetReadTimeout(std::chrono::milliseconds timeout);
    // Whether loading also measures the audio for the items' low-volume flag (on by
    // default); off makes adding many files quicker. Applies to requests that start later.
    void SetLowVolumeDetectionEnabled(bool enabled);
    // Drops pending requests, aborts the running ones and waits until they have ended.
    // Later requests are ignored.
    void Shutdown();

private:
    explicit MediaInfoExtractorQueue(const IDataItemSource& source);
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin
