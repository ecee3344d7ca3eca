#pragma once
// Small helpers of the upscaling feature: the models, the machine, folders. GUI thread.
#include "Core/ioPath.h"
#include "Transcoder/Runner/FrameExtractorSettings.h"

#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace Tavrin::Converter::AIUpscaling::Utils {

// The resource path of the model of a factor (":/AI/Upscaling/ecbsr_x2.onnx" for x2).
QString AIModelPath(Entity::ScaleFactor factor);
// The whole model of the factor; empty (and logged) when it cannot be read.
std::string LoadAIModel(Entity::ScaleFactor factor);

// "64" -> 0, "32" -> 1, anything else 2.
int BitDepthFromString(const std::string& bits);
// The application's: QSysInfo's word size.
int GetAppBitDepth();
// "x64", "x86_64" -> 0, "arm" -> 1, "x86" -> 2, "itanium" -> 3, anything else 4.
int ProcessorArchitectFromString(const std::string& name);
int GetProcessorArchitect();

// Reveals the files in the file manager: one call per folder, with that folder's files.
// False when a folder could not be shown.
bool ExploreFile(const std::vector<ioPath>& paths);
// Creates the folder with its missing parents when it does not exist; a failure is logged.
void CreateDirectory(const ioPath& path);
bool IsExistsDirectory(const ioPath& path);

using TranslateFunctor = std::function<std::string(const std::string&)>;
using FormatExtensionListFunctor = std::function<std::vector<std::string>(const std::string&)>;
using FormatExtensionTipFunctor = std::function<std::string(const std::string&)>;

// "*.mp4 *.avi " for the group's extensions.
QString GetFormatExtensionList(const std::string& group, const FormatExtensionListFunctor& extensions);
// The filter of the open-file dialog for the groups.
QString OpenFilesFilter(const std::vector<std::string>& groups, const FormatExtensionListFunctor& extensions,
                        const FormatExtensionTipFunctor& tips, const TranslateFunctor& translate);
// The single-file open dialog in the folder with that filter; the chosen path or empty.
QString OpenFiles(const std::vector<std::string>& groups, const QString& folder, const FormatExtensionListFunctor& extensions,
                  const FormatExtensionTipFunctor& tips, const TranslateFunctor& translate);

}  // namespace Tavrin::Converter::AIUpscaling::Utils
