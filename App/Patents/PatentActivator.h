#pragma once
// The codec patent activator of this platform: the FFmpeg build the program runs on carries
// its codecs' licences itself, so every codec it has is activated at once and no licence
// server is asked.
#include "App/Links/ILinksManager.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "Core/Version.h"
#include "Proc/IPatentActivator.h"

#include <memory>
#include <string>

namespace Tavrin::App {

// The patents store and the link generator stay unused: nothing is activated remotely, so
// nothing is stored and no licence page is opened.
Proc::IPatentActivator::Ptr CreatePatentActivator(const std::shared_ptr<IPatentsSettingsManager>& patents,
                                                  const std::shared_ptr<ILinksManager>& links,
                                                  const std::string& productId, const Core::Version& productVersion);

}  // namespace Tavrin::App
