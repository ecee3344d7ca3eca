#pragma once
// The presets panel's controller. Until the panel lands there is no panel to switch, so
// a tab switch changes nothing.
#include <QObject>

#include <string>

namespace Tavrin {

class PresetsController : public QObject {
    Q_OBJECT
public:
    // "VideoTab", "AudioTab" or "PhotoTab"; any other name changes nothing. GUI thread.
    virtual void SwitchPresetsTab(const std::string& tab);
};

}  // namespace Tavrin
