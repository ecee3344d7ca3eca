#include "src/Applications/Ostrane/Mediators/DestinationDirectoryMediator.h"

#include "GuiUtil/SystemActions.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MainForm.h"

#include <QDir>

namespace Tavrin {

DestinationDirectoryMediator::DestinationDirectoryMediator(MainForm& mainForm, TranscoderModel& model, QObject* parent)
    : IDestinationDirectoryMediator(parent), m_mainForm(mainForm), m_model(model)
{
}

bool DestinationDirectoryMediator::CreateDestinationDirectory(const QString& path)
{
    QString folder = path;
    if (folder.isEmpty()) {
        if (m_model.IsDestinationTheSameAsSource())
            return true;
        folder = m_model.GetDestinationDirectoryPath().toQString();
    }
    if (folder.isEmpty() || QDir().mkpath(folder))
        return true;
    m_mainForm.ShowErrorBox(QString(), tr("Could not create the output folder \"%1\".").arg(QDir::toNativeSeparators(folder)));
    return false;
}

void DestinationDirectoryMediator::OnDestinationOpenClicked()
{
    // With the output beside each source there is no one folder to open.
    if (m_model.IsDestinationTheSameAsSource())
        return;
    const QString folder = m_model.GetDestinationDirectoryPath().toQString();
    if (!folder.isEmpty())
        Util::ExploreFile(folder, {});
}

}  // namespace Tavrin
