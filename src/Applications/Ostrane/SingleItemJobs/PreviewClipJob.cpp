/*
 * Builds the item that a preview conversion runs on. The clone's output duration decides whether a
 * cut is needed; an enabled cut is shortened, otherwise a new one is set. The output path is then
 * renamed in the same folder.
 */
#include "src/Applications/Ostrane/SingleItemJobs/PreviewClipJob.h"

#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"

namespace Tavrin::Converter {

std::shared_ptr<DataItem> PreviewClipJob::PrepareItem(const std::shared_ptr<DataItem>& item)
{
    using Cut = Proc::SettingsFilterCutController;
    std::shared_ptr<DataItem> clone = item->Clone(true);

    const std::int64_t outputDuration = clone->GetDestinationDuration(true);
    // An output exactly as long as the clip is left uncut.
    if (m_clipDuration < outputDuration) {
        auto cut = std::dynamic_pointer_cast<Cut>(clone->GetItemSettings(Cut::CLASS_ID));
        if (cut && cut->IsEnabled()) {
            // The user's own cut: the clip ends where the first clip-length of its output ends.
            cut->CutToDuration(m_clipDuration, cut->Result2Source(outputDuration));
        } else {
            // With the default length the second interval is 0 to 30000000 µs. A disabled cut is
            // replaced by these settings.
            auto clip = std::make_shared<Cut>(std::vector<Cut::Interval>{{0, Cut::WHOLE_ITEM, Cut::NOPTS, true},
                                                                         {0, m_clipDuration, Cut::NOPTS, false}});
            clip->UpdateOptimizedList();
            clone->SetItemSettings(clip);
        }
    }

    const QString name = QString("%1 %2").arg(tr("Preview"), QString::fromStdString(clone->GetTitle()));
    ioPath path = clone->GetOutputPath().parent_path() / ioPath::from(name);
    // For an "mp4" preset, "Preview Holiday.mov" becomes "Preview Holiday.mp4".
    if (const auto preset = clone->GetPreset())
        path.replace_extension(ioPath::from(preset->GetOutputExtension()));
    clone->SetOutputPath(path);
    return clone;
}

}  // namespace Tavrin::Converter
