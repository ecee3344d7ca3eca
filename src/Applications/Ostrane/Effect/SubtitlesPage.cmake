# The Subtitles tab of the effects editor: the page that hosts the program's subtitle editing panel.
target_sources(Ostrane PRIVATE Effect/SubtitlesSettingsProxy.cpp Effect/SubtitlesSettingsProxy.h)
target_link_libraries(Ostrane PUBLIC Tavrin::Editor)
