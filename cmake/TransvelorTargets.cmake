# One helper per target kind. Every target gets the same warnings; our own code builds without any.
include(GenerateExportHeader)

set(TRANSVELOR_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  # In a batched compile every unit but the first reads as a header, and GCC takes the
  # file-local types of the units as used from a header.
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:${TRANSVELOR_UNITY_BUILD}>>:-Wno-subobject-linkage>)

function(_tv_common target)
  target_compile_options(${target} PRIVATE ${TRANSVELOR_WARNINGS})
  # Headers are included from the repository root: #include "Core/Exception.h"
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/exports>)
endfunction()

# tv_library(NAME <name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library, alias Tavrin::<name>.
function(tv_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${A_NAME} STATIC ${A_SOURCES})
  add_library(Tavrin::${A_NAME} ALIAS ${A_NAME})
  _tv_common(${A_NAME})
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# tv_shared_library(NAME <name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A shared library with hidden visibility and an export header
# <build>/exports/<name>Export.h defining <NAME>_EXPORT.
function(tv_shared_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${A_NAME} SHARED ${A_SOURCES})
  add_library(Tavrin::${A_NAME} ALIAS ${A_NAME})
  _tv_common(${A_NAME})
  string(TOUPPER ${A_NAME} _upper)
  generate_export_header(${A_NAME}
    BASE_NAME ${A_NAME}
    EXPORT_MACRO_NAME ${_upper}_EXPORT
    EXPORT_FILE_NAME ${PROJECT_BINARY_DIR}/exports/${A_NAME}Export.h)
  set_target_properties(${A_NAME} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# tv_executable(NAME <name> SOURCES ... [DEPS ...])
function(tv_executable)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  _tv_common(${A_NAME})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
endfunction()

# tv_test(<name> SOURCES ... [DEPS ...] [GUI])
# A GoogleTest program registered with CTest. GUI tests get a QApplication on the
# offscreen platform; the others a QCoreApplication. Both come from tests/support.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/Testing/glog)
function(tv_test name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  _tv_common(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(A_GUI)
    target_link_libraries(${name} PRIVATE TestSupportGuiMain)
  else()
    target_link_libraries(${name} PRIVATE TestSupportMain)
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} TestSupport GTest::gmock GTest::gtest)
  # Test programs link the whole application statically; their debug sections cost ~200 MB each.
  # Sanitizer builds keep them for line numbers in reports.
  if(NOT TRANSVELOR_SANITIZERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${name} PRIVATE -Wl,--strip-debug)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GLOG_log_dir=${PROJECT_BINARY_DIR}/Testing/glog"
    TIMEOUT 600)
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT A_GUI AND _folder IN_LIST TRANSVELOR_HEADLESS_TEST_FOLDERS)
    set_property(TEST ${name} APPEND PROPERTY LABELS headless)
    set_property(GLOBAL APPEND PROPERTY TRANSVELOR_HEADLESS_TESTS ${name})
  endif()
endfunction()
