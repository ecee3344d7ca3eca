#pragma once
// What the benchmarks that convert through the runner set up alike: the shipped presets (the
// user's own in a scratch file) and a model with its loading queue, writing into one folder.
#include "ClientAPI/PresetStorage.h"
#include "Core/AppLocations.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TranscoderModel.h"

#include <QString>
#include <QTemporaryDir>

namespace Bench {

class ShippedModel {
public:
    explicit ShippedModel(const QString& outputFolder)
    {
        presets->LoadPresets(Tavrin::Core::AppLocations::GetLocations().GetResourcesFolder() / "presets" / "Presets.json",
                             Tavrin::ioPath::from(m_userPresets.filePath("User.json")));
        model.SetMediaInfoExtractionQueue(m_queue);
        model.SetDestinationTheSameAsSource(false);
        model.SetDestinationDirectoryPath(Tavrin::ioPath::from(outputFolder), false);
    }

    Tavrin::ClientAPI::PresetStoragePtr presets = Tavrin::ClientAPI::PresetStorage::Create();
    Tavrin::TranscoderModel model;

private:
    QTemporaryDir m_userPresets;
    Tavrin::MediaInfoExtractorQueue::Ptr m_queue = Tavrin::MediaInfoExtractorQueue::Create(model);
};

}  // namespace Bench
