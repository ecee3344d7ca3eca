/*
 * Gathers marks from the subtitle editing panel and reports them when the page's session closes.
 * The panel's observer callbacks drop their arguments and only raise flags, except for the
 * alignment, whose latest value is kept by name.
 */
#include "src/Applications/Ostrane/Statistics/Editor/SubtitlesStatisticsHandler.h"

namespace Tavrin::Converter {

SubtitlesStatisticsHandler& SubtitlesStatisticsHandler::GetInstance()
{
    static SubtitlesStatisticsHandler instance;
    return instance;
}

void SubtitlesStatisticsHandler::OnAlignChanged(int align)
{
    // Indexed by the alignment number, so the order must match it and the bound 7 below must match
    // the table's length: 5 gives BOTTOM, while -1 or 7 gives an empty text, which still counts as
    // set and is not sent as "default".
    static const char* const names[] = {"DEFAULT_FROM_FILE", "UPPER_EDGE", "CENTER",      "LOWER_EDGE",
                                        "BOTTOM_LEFT",       "BOTTOM",     "BOTTOM_RIGHT"};
    m_align = align >= 0 && align < 7 ? std::string(names[align]) : std::string();
}

void SubtitlesStatisticsHandler::FillStatistics(std::map<std::string, std::string>& parameters)
{
    parameters["SUBTITLES_FONT_CHANGED"] = Flag(m_font);
    parameters["SUBTITLES_COLOR_CHANGED"] = Flag(m_color);
    parameters["SUBTITLES_OUTLINE_CHANGED"] = Flag(m_outline);
    parameters["SUBTITLES_ENCODING_CHANGED"] = Flag(m_encoding);
    parameters["SUBTITLES_POSITION_CHANGED"] = Flag(m_position);
    parameters["SUBTITLES_SYNCHRONIZATION_CHANGED"] = Flag(m_synchronization);
    parameters["SUBTITLES_POSITION_CHOSEN"] = Text(m_align);
}

void SubtitlesStatisticsHandler::ClearStatistics()
{
    m_font = m_color = m_outline = m_encoding = m_position = m_synchronization = false;
    m_align.reset();
}

}  // namespace Tavrin::Converter
