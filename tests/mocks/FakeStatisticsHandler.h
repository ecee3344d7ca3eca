/*
 * Overrides the tracking calls so that they end up in memory as data a test can compare. Reports
 * about a conversion batch keep their full parameters in vectors by kind, while most other reports
 * become short text lines in events, where their order across kinds can be checked. The base
 * class's constructors are inherited, so a test builds it with the same arguments as the real
 * handler.
 */
#pragma once
// A statistics hub that keeps every batch report.
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

#include <string>
#include <vector>

namespace Tavrin::Test {

class FakeStatisticsHandler : public StatisticsHandler {
public:
    using StatisticsHandler::StatisticsHandler;
    using Parameters = TranscodingStatisticParameters;

    // Stores a copy, so a caller that later changes or destroys its own parameters object does not
    // take the report away.
    void TrackConvertStarted(const Parameters& p) override { started.push_back(p); }
    void TrackAllTranscodingFinish(const Parameters& p) override { finished.push_back(p); }
    // Keeps the item's uid alone, in a vector apart from itemsFinished, which holds full
    // parameters.
    void TrackStatOnTranscodingFinished(std::uint32_t uid) override { firstItemReports.push_back(uid); }
    void TrackTranscodingFinished(const Parameters& p) override { itemsFinished.push_back(p); }
    // Goes to the text events, not to the batch vectors, although it also concerns a conversion
    // task.
    void TrackExtractSubtitles() override { events.push_back("subtitles extracted"); }

    void TrackDeviceDetectClicked() override { events.push_back("device detect clicked"); }
    // to_string turns the bool into a digit, so a found device reads "device detected 1" and a
    // missing one "device detected 0".
    void TrackDeviceDetected(bool found) override { events.push_back("device detected " + std::to_string(found)); }
    void TrackPresetsTabClicked(int tab) override { events.push_back("presets tab " + std::to_string(tab)); }
    // The two flags are dropped, so tests can tell which item changed but not how.
    void TrackItemChanged(std::uint32_t uid, bool, bool) override { events.push_back("item changed " + std::to_string(uid)); }
    void TrackEffectRemoved(const std::string& effect) override { events.push_back("effect removed " + effect); }
    void TrackToolsMenuClicked(const std::string& action) override { events.push_back("tools " + action); }
    void TrackShowPlayer(bool editor, bool sample) override
    {
        // The editor flag comes first: the editor without a sample reads "player shown 1 0".
        events.push_back("player shown " + std::to_string(editor) + " " + std::to_string(sample));
    }
    void TrackAppliedEffectsClicked() override { events.push_back("effects clicked"); }
    void TrackFolderAdded(int count, bool) override { events.push_back("folder added " + std::to_string(count)); }
    void TrackAppliedBitrateToAll(std::uint32_t uid) override { events.push_back("bitrate to all " + std::to_string(uid)); }
    void TrackAppliedAudioToAll() override { events.push_back("audio to all"); }
    void TrackAppliedSubtitlesToAll() override { events.push_back("subtitles to all"); }
    void TrackQualityEditorOpened(std::uint32_t uid) override { events.push_back("quality editor " + std::to_string(uid)); }
    void TrackQualityEditorBitrateChanged(std::uint32_t type) override { events.push_back("bitrate type " + std::to_string(type)); }
    void TrackHelpWindowOpened(TutorialOpenSource source) override
    {
        // The source is logged as its enum number, so reordering the enum changes the text tests
        // compare with.
        events.push_back("help opened " + std::to_string(static_cast<int>(source)));
    }
    void TrackHelpWindowClosed() override { events.push_back("help closed"); }
    void TrackHelpWindowAreaOpened(const QString& name) override { events.push_back("area opened " + name.toStdString()); }
    void TrackHelpWindowAreaClosed(const QString& name) override { events.push_back("area closed " + name.toStdString()); }
    void TrackHelpWindowHintChanged(const QString& id) override { events.push_back("hint " + id.toStdString()); }

    std::vector<Parameters> started;
    std::vector<Parameters> finished;
    std::vector<std::uint32_t> firstItemReports;
    std::vector<Parameters> itemsFinished;
    std::vector<std::string> events;  // the other reports, in order
};

}  // namespace Tavrin::Test
