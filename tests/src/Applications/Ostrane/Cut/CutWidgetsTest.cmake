# The timeline and zoom presenters over fakes, and the trim editor's widgets offscreen.
tv_test(OstraneCutTimelineTest
  SOURCES TimelineFakes.h TimelinePresenterTest.cpp
  DEPS Tavrin::Ostrane Qt5::Test GUI)
tv_test(OstraneCutWidgetsTest
  SOURCES
    TrimEditorWindow.h CutPanelTest.cpp CutMarkerMouseTest.cpp FrameViewerTest.cpp CutStatisticsTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/Engine/MediaProbe.cpp ${PROJECT_SOURCE_DIR}/tests/Engine/MediaProbe.h
  DEPS Tavrin::Ostrane PkgConfig::FFMPEG Qt5::Test GUI)
target_include_directories(OstraneCutWidgetsTest PRIVATE ${PROJECT_SOURCE_DIR}/tests)
