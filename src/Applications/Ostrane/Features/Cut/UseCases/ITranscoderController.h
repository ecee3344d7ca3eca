#pragma once
// Saves single fragments of an item to files of their own on a runner beside the batch.
// Every notification arrives on the GUI thread; every started save ends with exactly one
// OnSaveCompleted (success or failure) unless it is aborted, or with OnSaveRefused when the
// folder mediator refused the output folder (and has told the user why).
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"
#include "Transcoder/CutInterval.h"
#include "src/Applications/Ostrane/Progress.h"

#include <map>
#include <memory>
#include <vector>

namespace Tavrin {
class DirectoryMediator;
}

namespace Tavrin::Converter::Entities {
class IItem;
}

namespace Tavrin::Converter::UseCases {

class ITranscoderControllerObserver;

class ITranscoderController : public Core::EventPublisher<ITranscoderControllerObserver> {
public:
    virtual void SetIntervals(const std::vector<Entities::CutInterval>& intervals) = 0;
    virtual void SetItem(const std::shared_ptr<Entities::IItem>& item) = 0;
    virtual void SaveIntervals() = 0;
    virtual void AbortSave() = 0;
    virtual bool IsProcessing() const = 0;
    // Validates and makes output folders; watched, not owned.
    virtual void AddDestinationDirectoryMediator(DirectoryMediator* mediator) = 0;
};

class ITranscoderControllerObserver {
public:
    virtual void OnSaveCompleted(bool success, const std::map<ioPath, std::vector<ioPath>>& folders) = 0;
    virtual void OnTotalProgressChanged(const Progress& progress) = 0;
    virtual void OnSaveStarted() = 0;
    virtual void OnSaveRefused() = 0;
    virtual ~ITranscoderControllerObserver() = default;
};

}  // namespace Tavrin::Converter::UseCases
