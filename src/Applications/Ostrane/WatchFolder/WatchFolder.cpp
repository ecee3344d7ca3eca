#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"

namespace Tavrin::WatchFolder {

WatchFolder* WatchFolder::GetInstance()
{
    static WatchFolder instance;
    return &instance;
}

void WatchFolder::Initialize(MainForm*, TranscoderModel*, ClientAPI::PresetStoragePtr) {}

}  // namespace Tavrin::WatchFolder
