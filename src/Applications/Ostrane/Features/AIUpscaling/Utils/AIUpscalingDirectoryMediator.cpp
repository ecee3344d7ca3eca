/*
 * Keeps the choice between a real folder and "same as input" as one flag on top of the base
 * class's destination path. Menu choices and the initial choice go through OnActionSelected to
 * SelectionPath, while combo box text takes its own route; both update flag and path before
 * emitting the signal.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Utils/AIUpscalingDirectoryMediator.h"

#include <QAction>
#include <QFileInfo>

namespace Tavrin::Converter::AIUpscaling::Utils {

AIUpscalingDirectoryMediator::AIUpscalingDirectoryMediator(QWidget& window, IWidgetProvider& provider, QObject* parent,
                                                           Services services)
    : DirectoryMediator(window, provider, parent, std::move(services))
{
}

// Virtual calls made from this destructor still reach the overrides of this class, such as the
// settings keys; from the base destructor they no longer would.
AIUpscalingDirectoryMediator::~AIUpscalingDirectoryMediator() { SaveLastDirectories(); }

void AIUpscalingDirectoryMediator::Init()
{
    LoadLastDirectories();
    SetDirectoriesList();
    // With a loaded history the current destination is selected again; otherwise the default menu
    // entry's text, or failing that the default path.
    if (!GetDirectories().isEmpty())
        OnActionSelected(GetDestinationDirectory());
    else if (QAction* def = GetDefaultDestinationAction())
        OnActionSelected(def->text());
    else
        OnActionSelected(GetDefaultDestinationPath());
}

bool AIUpscalingDirectoryMediator::CreateDestinationDirectory(const QString& path) const
{
    // With "same as input" there is no separate folder to make, so this reports success without
    // looking at the path.
    return m_sameAsInput || DirectoryMediator::CreateDestinationDirectory(path);
}

std::string AIUpscalingDirectoryMediator::KeySettingsHistory() const { return "targetHistoryAIUpscaling"; }

// Values already saved are found by this exact spelling, so changing it would lose them.
std::string AIUpscalingDirectoryMediator::KeySettingsHistoryLenght() const { return "targetHistoryLenghtDefaultAIUpscaling"; }

bool AIUpscalingDirectoryMediator::VerifyLoadedDirectory(const QString& path) const
{
    // A missing folder inside the default one stays: it is made when used.
    return QFileInfo::exists(path) || path.startsWith(GetDefaultDestinationPath(), Qt::CaseSensitive);
}

void AIUpscalingDirectoryMediator::OnActionSelected(const QString& path)
{
    // An empty path or the menu label gives index 0; "D:/Out" gives index 2 and is kept as the
    // folder.
    const bool sameAsInput = path.isEmpty() || path == SameAsInputText();
    SelectionPath(sameAsInput ? 0 : 2, path);
}

void AIUpscalingDirectoryMediator::SelectionPath(int index, const QString& path)
{
    // Only index 0 is special: SelectionPath(0, "D:/Out") drops the path and stores an empty one.
    // CreateDestinationDirectory reads the flag, so it is set before the path.
    m_sameAsInput = index == 0;
    SetDestinationDirectoryInner(index == 0 ? QString() : path);
    emit DestinationDirectoryChanged(GetDestinationDirectory(), m_sameAsInput);
}

void AIUpscalingDirectoryMediator::OnComboBoxTextChanged(const QString& path)
{
    m_sameAsInput = false;
    SetDestinationDirectoryInner(path);
    emit DestinationDirectoryChanged(GetDestinationDirectory(), false);
}

}  // namespace Tavrin::Converter::AIUpscaling::Utils
