#pragma once
// A real conversion model with its extraction queue and the list model over it. Items
// come from small generated media files; helpers wait until their information loaded.
#include "Conf/IPreset.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TestPresets.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "support/MediaFixture.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Tavrin::Test {

inline ioPath PathOf(Media media) { return ioPath::from(MediaFixture::Path(media)); }

// Lets queued calls run until the condition holds or the time is up.
template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 15000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

class MediaListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_queue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_queue);
        m_list = std::make_unique<MediaFileListModel>(m_model);
    }

    void TearDown() override
    {
        m_queue->Shutdown();
        Drain();
        m_list.reset();
        Drain();
    }

    static void Drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Adds the file and waits until its row shows loaded information.
    std::uint32_t GivenLoadedItem(Media media, Conf::IPresetPtr preset = VideoPreset())
    {
        return GivenLoadedItem(PathOf(media), std::move(preset));
    }

    std::uint32_t GivenLoadedItem(const ioPath& path, Conf::IPresetPtr preset)
    {
        const std::size_t before = m_list->GetItemCount();
        m_list->AddItem(path, preset);
        EXPECT_TRUE(WaitFor([&] { return m_list->GetItemCount() == before + 1; }));
        const std::uint32_t uid = m_list->GetUidByIndex(m_list->InternalPositionToIndex(before));
        EXPECT_TRUE(WaitFor([&] {
            const auto item = m_model.GetItemByUid(uid);
            return item && item->GetStatus() != DataItemStatusAnalyzing &&
                   m_list->data(m_list->GetIndexByUid(uid), AudioStreamListRole).toStringList().size() > 0;
        }));
        Drain();
        return uid;
    }

    QVariant Data(std::uint32_t uid, int role) const { return m_list->data(m_list->GetIndexByUid(uid), role); }

    TranscoderModel m_model;
    MediaInfoExtractorQueue::Ptr m_queue;
    std::unique_ptr<MediaFileListModel> m_list;
};

}  // namespace Tavrin::Test
