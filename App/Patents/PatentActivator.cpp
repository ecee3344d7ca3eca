/*
 * Creates a new activator on each call and returns it through the interface's Ptr. The class adds
 * nothing to its base, and no argument influences the result.
 */
#include "App/Patents/PatentActivator.h"

namespace Tavrin::App {

namespace {

class FFmpegPatentActivator : public RefCountImpl<Proc::IPatentActivator> {};

}  // namespace

Proc::IPatentActivator::Ptr CreatePatentActivator(const std::shared_ptr<IPatentsSettingsManager>&,
                                                  const std::shared_ptr<ILinksManager>&, const std::string&,
                                                  const Core::Version&)
{
    return Proc::IPatentActivator::Ptr(new FFmpegPatentActivator);
}

}  // namespace Tavrin::App
