# Finds the ONNX Runtime that scripts/install-deps.sh keeps outside the build trees: the
# checkout's .cache/ first, then the user's cache. A copy is used only when every file of it
# matches cmake/onnxruntime.sha256. Gives OnnxRuntime_LIBRARY (the checked file's absolute path),
# the imported target OnnxRuntime::Headers (its C and C++ API headers, nothing linked: the
# inference library opens OnnxRuntime_LIBRARY by that path when a model is first used) and
# OnnxRuntime::OnnxRuntime (the headers and the library linked, for a program that needs the
# runtime from its start).
set(ONNXRUNTIME_ROOT "" CACHE PATH "ONNX Runtime root (include/, lib/); empty: the first verified copy in the caches")

set(OnnxRuntime_VERSION 1.30.0)  # as in scripts/install-deps.sh
set(_ort_user_cache "$ENV{XDG_CACHE_HOME}")
if(NOT _ort_user_cache)
  set(_ort_user_cache "$ENV{HOME}/.cache")
endif()
if(ONNXRUNTIME_ROOT)
  set(_ort_candidates "${ONNXRUNTIME_ROOT}")
else()
  set(_ort_candidates
    "${PROJECT_SOURCE_DIR}/.cache/onnxruntime-${OnnxRuntime_VERSION}"
    "${_ort_user_cache}/transvelor/onnxruntime-${OnnxRuntime_VERSION}"
    # where earlier set-ups put the same files
    "${_ort_user_cache}/transvelor/onnxruntime")
endif()

file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/onnxruntime.sha256" _ort_sums)
set(_ort_root "")
set(_ort_rejected "")
foreach(_dir IN LISTS _ort_candidates)
  if(NOT EXISTS "${_dir}/lib/libonnxruntime.so.1")
    continue()
  endif()
  set(_ok TRUE)
  foreach(_line IN LISTS _ort_sums)
    string(REGEX MATCH "^([0-9a-f]+)  (.+)$" _m "${_line}")
    set(_actual "")
    if(EXISTS "${_dir}/${CMAKE_MATCH_2}")
      file(SHA256 "${_dir}/${CMAKE_MATCH_2}" _actual)
    endif()
    if(NOT _actual STREQUAL CMAKE_MATCH_1)
      set(_ok FALSE)
      list(APPEND _ort_rejected "${_dir}/${CMAKE_MATCH_2}")
      break()
    endif()
  endforeach()
  if(_ok)
    set(_ort_root "${_dir}")
    break()
  endif()
endforeach()

set(OnnxRuntime_INCLUDE_DIR "OnnxRuntime_INCLUDE_DIR-NOTFOUND")
set(OnnxRuntime_LIBRARY "OnnxRuntime_LIBRARY-NOTFOUND")
if(_ort_rejected)
  message(WARNING "ONNX Runtime files that do not match cmake/onnxruntime.sha256 were not used: ${_ort_rejected}")
endif()
if(_ort_root)
  set(OnnxRuntime_INCLUDE_DIR "${_ort_root}/include")
  set(OnnxRuntime_LIBRARY "${_ort_root}/lib/libonnxruntime.so.1")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OnnxRuntime
  REQUIRED_VARS OnnxRuntime_LIBRARY OnnxRuntime_INCLUDE_DIR
  REASON_FAILURE_MESSAGE "scripts/install-deps.sh fetches it into ${PROJECT_SOURCE_DIR}/.cache/")

if(OnnxRuntime_FOUND AND NOT TARGET OnnxRuntime::OnnxRuntime)
  add_library(OnnxRuntime::Headers INTERFACE IMPORTED)
  set_target_properties(OnnxRuntime::Headers PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OnnxRuntime_INCLUDE_DIR}"
    INTERFACE_COMPILE_DEFINITIONS "ORT_API_MANUAL_INIT")
  add_library(OnnxRuntime::OnnxRuntime SHARED IMPORTED)
  set_target_properties(OnnxRuntime::OnnxRuntime PROPERTIES
    IMPORTED_LOCATION "${OnnxRuntime_LIBRARY}"
    IMPORTED_SONAME "libonnxruntime.so.1"
    INTERFACE_LINK_LIBRARIES OnnxRuntime::Headers)
endif()
