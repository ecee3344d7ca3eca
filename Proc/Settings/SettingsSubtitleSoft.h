#pragma once
// Item-level: subtitle files added as separate (soft) subtitle tracks of the output.
#include "Proc/Settings/Settings.h"

#include <string>
#include <utility>
#include <vector>

namespace Tavrin::Proc {

class SettingsSubtitleSoft : public SettingsT<SettingsSubtitleSoft> {
public:
    static constexpr const char* CLASS_ID = "$$SUBTITLE_SOFT$$";

    struct Track {
        std::string filePath;  // UTF-8
        std::string language;  // ISO 639 code, may be empty
        std::string title;

        bool operator==(const Track& o) const
        {
            return filePath == o.filePath && language == o.language && title == o.title;
        }
    };

    const std::vector<Track>& GetTracks() const { return m_tracks; }
    void SetTracks(std::vector<Track> tracks) { m_tracks = std::move(tracks); }
    void AddTrack(const Track& track) { m_tracks.push_back(track); }

    bool IsEmpty() const override { return m_tracks.empty(); }
    bool operator==(const SettingsSubtitleSoft& o) const { return m_tracks == o.m_tracks; }

private:
    std::vector<Track> m_tracks;
};

}  // namespace Tavrin::Proc
