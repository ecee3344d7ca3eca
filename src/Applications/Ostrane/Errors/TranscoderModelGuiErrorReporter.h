#pragma once
// The one message a user reads about an item that failed to open, is protected, failed to
// export or failed to convert. Messages are rich text: whatever comes from outside (file
// and volume names, configured addresses) is escaped. GUI thread (reads the application's
// link settings).
#include <QString>

#include <memory>
#include <vector>

namespace Tavrin {

class DataItem;

class TranscoderModelGuiErrorReporter {
public:
    // Empty when there is nothing to say.
    static QString GetErrorMessage(const std::shared_ptr<const DataItem>& item);
    // The message of a failed conversion (status 4).
    static QString GetTranscodingErrorMessage(const std::shared_ptr<const DataItem>& item);
    // Why the item's output preset cannot take its streams (a picture to an audio preset, a
    // sound to a picture preset), the conversion's own message; empty when it can.
    static QString GetPresetMismatchMessage(const std::shared_ptr<const DataItem>& item);
    // Why the parts cannot be joined into the joined item's video preset, the conversion's own
    // message: a part without sound beside one with it (a still picture beside a clip); empty
    // when nothing is known to prevent the join.
    static QString GetJoinMismatchMessage(const std::shared_ptr<const DataItem>& joined,
                                          const std::vector<std::shared_ptr<DataItem>>& parts);

    // The name of the volume that holds the path (its nearest existing folder); empty
    // when none is found.
    static QString VolumeName(const QString& path);
};

// The support mailbox, from the customization; empty when none is configured.
QString SupportAddress();
// A mailto: link to the support mailbox whose style attribute is the placeholder (e.g.
// "%1"); the plain word "support" when no mailbox is configured.
QString SupportLink(const QString& stylePlaceholder);

}  // namespace Tavrin
