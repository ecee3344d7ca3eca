/*
 * Supplies the upscaling feature with model bytes, numeric codes for the word size and processor,
 * and folder and file-dialog helpers. The functions are free and keep no state between calls. The
 * machine queries feed Qt's answers to the string parsers, while the open dialog builds its filter
 * from callbacks that supply each group's extensions, tip and translated name.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Utils/AIUpscalingUtils.h"

#include "GuiUtil/SystemActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSysInfo>

#include <glog/logging.h>

#include <map>

namespace Tavrin::Converter::AIUpscaling::Utils {

QString AIModelPath(Entity::ScaleFactor factor)
{
    return QStringLiteral(":/AI/Upscaling/ecbsr_x%1.onnx").arg(Entity::ScaleFactorToInt(factor));
}

std::string LoadAIModel(Entity::ScaleFactor factor)
{
    QFile file(AIModelPath(factor));
    if (!file.open(QIODevice::ReadOnly)) {
        LOG(ERROR) << "Can't open file:" << file.fileName().toStdString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    // The size is passed explicitly because a binary model may contain zero bytes, and a string
    // built from the pointer alone would end at the first one.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

int BitDepthFromString(const std::string& bits)
{
    if (bits == "64")
        return 0;
    if (bits == "32")
        return 1;
    return 2;
}

// WordSize belongs to the build, not the machine: a 64-bit build gives "64" and so 0.
int GetAppBitDepth() { return BitDepthFromString(std::to_string(QSysInfo::WordSize)); }

int ProcessorArchitectFromString(const std::string& name)
{
    if (name == "x64" || name == "x86_64")
        return 0;
    if (name == "arm")
        return 1;
    if (name == "x86")
        return 2;
    if (name == "itanium")
        return 3;
    return 4;
}

// Asks for the running machine's processor, so a 32-bit build on a 64-bit system can report a
// wider architecture than GetAppBitDepth does.
int GetProcessorArchitect() { return ProcessorArchitectFromString(QSysInfo::currentCpuArchitecture().toStdString()); }

bool ExploreFile(const std::vector<ioPath>& paths)
{
    // Grouping by absolute folder gives one call per folder: /a/1.mp4, /a/2.mp4 and /b/3.mp4 make
    // two calls.
    std::map<QString, QStringList> byFolder;
    for (const ioPath& p : paths) {
        const QFileInfo info(p.toQString());
        byFolder[info.absolutePath()].push_back(info.absoluteFilePath());
    }
    bool all = true;
    for (const auto& [folder, files] : byFolder)
        if (!Util::ExploreFile(folder, files)) {
            LOG(WARNING) << "Cannot show " << folder.toStdString() << " in the file manager";
            // The loop goes on after a failure so that the remaining folders are still shown. An
            // empty list returns true.
            all = false;
        }
    return all;
}

void CreateDirectory(const ioPath& path)
{
    if (path.empty() || QFileInfo::exists(path.toQString()))
        return;
    if (!QDir().mkpath(path.toQString()))
        VLOG(10) << "Can't create path: " << path.utf8string();
}

bool IsExistsDirectory(const ioPath& path) { return !path.empty() && QFileInfo::exists(path.toQString()); }

QString GetFormatExtensionList(const std::string& group, const FormatExtensionListFunctor& extensions)
{
    QString list;
    if (extensions)
        for (const std::string& ext : extensions(group))
            list += "*." + QString::fromStdString(ext) + " ";
    return list;
}

// A group "Video" with mp4 and avi and no tip yields "Video (*.mp4 *.avi );;". A tip gets its own
// parentheses before the patterns, so it stays readable when OpenFiles hides the pattern details.
// Extensions and tips are looked up by the untranslated group name.
QString OpenFilesFilter(const std::vector<std::string>& groups, const FormatExtensionListFunctor& extensions,
                        const FormatExtensionTipFunctor& tips, const TranslateFunctor& translate)
{
    QString filter = QCoreApplication::translate("AIUpscalingUtils", "All Media Files (*.mp4;*.avi;*.mp3;...)") + " (";
    for (const std::string& group : groups)
        filter += GetFormatExtensionList(group, extensions);
    filter += ");;";
    for (const std::string& group : groups) {
        filter += QString::fromStdString(translate ? translate(group) : group) + " (";
        const std::string tip = tips ? tips(group) : std::string();
        if (!tip.empty())
            filter += QString::fromStdString(tip) + ") (";
        filter += GetFormatExtensionList(group, extensions) + ");;";
    }
    filter += QCoreApplication::translate("AIUpscalingUtils", "All Files") + " (*.*);;";
    // Drops the last ";;", which separates filters and must not end the list.
    filter.chop(2);
    return filter;
}

QString OpenFiles(const std::vector<std::string>& groups, const QString& folder, const FormatExtensionListFunctor& extensions,
                  const FormatExtensionTipFunctor& tips, const TranslateFunctor& translate)
{
    return QFileDialog::getOpenFileName(nullptr, QCoreApplication::translate("AIUpscalingUtils", "Open File"), folder,
                                        OpenFilesFilter(groups, extensions, tips, translate), nullptr,
                                        QFileDialog::HideNameFilterDetails);
}

}  // namespace Tavrin::Converter::AIUpscaling::Utils
