#include "src/Applications/Ostrane/Application/LeftoverOutputs.h"

#include "Core/ScopedFunctionCall.h"
#include "Engine/TemporaryFiles.h"
#include "Tracking/Runledger/IRunledger.h"
#include "Util/Widgets/AlertBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

#include <mutex>

namespace Tavrin::Converter {
namespace {

// One open record: the tracker's guard and the tracker it refers to, ended once.
struct OpenTemporaryRecord {
    std::mutex mutex;
    std::shared_ptr<::Tracking::IRunledger> tracker;
    std::unique_ptr<Core::ScopedFunctionCall> guard;

    void End()
    {
        std::lock_guard<std::mutex> lock(mutex);
        guard.reset();  // before the tracker it refers to
        tracker.reset();
    }
};

bool LooksLikeTemporaryOutput(const QFileInfo& file)
{
    return file.fileName().startsWith('.') && file.fileName().endsWith(QLatin1String(".part")) && file.isFile()
        && !file.isSymLink();
}

QString TrLeftover(const char* text) { return QCoreApplication::translate("LeftoverOutputs", text); }

}  // namespace

const char* const LeftoverOutputs::kTag = "temporaryOutput";

void LeftoverOutputs::StartRecording(const std::shared_ptr<::Tracking::IRunledger>& tracker)
{
    if (!tracker)
        return;
    std::weak_ptr<::Tracking::IRunledger> weak = tracker;
    Engine::SetTemporaryFileRecorder([weak](const std::string& path) -> std::function<void()> {
        auto record = std::make_shared<OpenTemporaryRecord>();
        record->tracker = weak.lock();
        if (!record->tracker)
            return {};
        record->guard.reset(new Core::ScopedFunctionCall(record->tracker->CreateDangerAreaGuard({kTag, path})));
        return [record] { record->End(); };
    });
}

void LeftoverOutputs::StopRecording() { Engine::SetTemporaryFileRecorder({}); }

QStringList LeftoverOutputs::RemoveFromDeadSessions(const ::Tracking::IRunledger& tracker)
{
    QStringList removed;
    for (const std::string& session : tracker.BadSessionsList()) {
        for (const auto& area : tracker.FailedDangerAreas(session)) {
            if (area.tag != kTag)
                continue;
            const QFileInfo file(QString::fromStdString(area.debugInfo));
            if (!file.exists())
                continue;  // renamed into place or removed before the run died
            if (!LooksLikeTemporaryOutput(file)) {
                LOG(WARNING) << "The record of session " << session << " names no temporary output: " << area.debugInfo;
                continue;
            }
            if (QFile::remove(file.absoluteFilePath())) {
                LOG(INFO) << "Removed the unfinished output " << area.debugInfo << " of session " << session;
                removed << file.absoluteFilePath();
            } else {
                LOG(WARNING) << "Cannot remove the unfinished output " << area.debugInfo << " of session " << session;
            }
        }
    }
    return removed;
}

void LeftoverOutputs::TellUser(QWidget* parent, std::size_t deadSessions, const QStringList& removed)
{
    if (deadSessions == 0)
        return;
    QString text = TrLeftover("The last session ended unexpectedly. Conversions that were running did not finish.");
    if (!removed.isEmpty()) {
        QStringList names;
        for (const QString& path : removed)
            names << QDir::toNativeSeparators(path);
        text += "\n\n" + TrLeftover("Unfinished files it left were removed:") + "\n" + names.join('\n');
    }
    auto* box = new Util::AlertBox(Util::AlertBox::Notice, QString(), text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("abnormalEndAlertBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace Tavrin::Converter
