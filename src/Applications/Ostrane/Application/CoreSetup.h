#pragma once
// The two set-ups that start-up runs after the single-instance guard and undoes at exit.
#include "App/Settings/ISettingsManager.h"
#include "Core/CoreManagerOptions.h"
#include "Core/FileUtils.h"
#include "Proc/IPatentActivator.h"
#include "Proc/IPolicyEx.h"

#include <string>

namespace Tavrin::Converter {

namespace Utils {
using Core::Utils::SplitString;
}  // namespace Utils

using Core::ModuleOptions;

// The module options of the core from the product settings' broken plug-ins and codecs:
// the broken plug-ins and the neural-network plug-ins switched off, the broken codecs
// refused (no codec-factory option without any).
ModuleOptions CoreModuleOptions(const std::string& brokenPlugins, const std::string& brokenCodecs);

// The program's fixed encoder rule: the WMA codecs only through FFmpeg's encoders, whatever
// hardware wrapper a later FFmpeg may bring.
void UpdateEncoderPolicy(Proc::IPolicyEx& encoderPolicy);
// Loads the stored decoder and encoder policies onto the installed ones, applies the
// H.265 acceleration rule and keeps FFmpeg Vorbis off when the default decoder policy has it
// off, then saves both back.
void ApplyStoredCodecPolicies(Proc::IPolicyEx& decoderPolicy, Proc::IPolicyEx& encoderPolicy,
                              App::ISettingsManager& settings);

// Starts the conversion core: module options from the product settings, fonts set up on
// a worker thread, codec policies installed. Throws what the steps throw.
void InitializeCoreManager(Proc::IPatentActivator::Ptr patentActivator);
// Stops the core; the fonts worker is joined first, so nothing runs under a stopped core.
void UninitializeCoreManager();

// OpenGL bring-up and teardown; both log and swallow every failure.
void InitializeOpengl();
void DeinitializeOpengl();

}  // namespace Tavrin::Converter
