# Finds the ONNX Runtime that scripts/install-deps.sh puts into the user's cache folder.
# Gives the imported target OnnxRuntime::OnnxRuntime.
set(_ort_hint "$ENV{XDG_CACHE_HOME}")
if(NOT _ort_hint)
  set(_ort_hint "$ENV{HOME}/.cache")
endif()
set(ONNXRUNTIME_ROOT "${_ort_hint}/transvelor/onnxruntime" CACHE PATH "ONNX Runtime root (include/, lib/)")

find_path(OnnxRuntime_INCLUDE_DIR onnxruntime_c_api.h HINTS "${ONNXRUNTIME_ROOT}/include" NO_DEFAULT_PATH)
find_library(OnnxRuntime_LIBRARY NAMES onnxruntime libonnxruntime.so.1 HINTS "${ONNXRUNTIME_ROOT}/lib" NO_DEFAULT_PATH)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OnnxRuntime REQUIRED_VARS OnnxRuntime_LIBRARY OnnxRuntime_INCLUDE_DIR)

if(OnnxRuntime_FOUND AND NOT TARGET OnnxRuntime::OnnxRuntime)
  add_library(OnnxRuntime::OnnxRuntime SHARED IMPORTED)
  set_target_properties(OnnxRuntime::OnnxRuntime PROPERTIES
    IMPORTED_LOCATION "${OnnxRuntime_LIBRARY}"
    IMPORTED_SONAME "libonnxruntime.so.1"
    INTERFACE_INCLUDE_DIRECTORIES "${OnnxRuntime_INCLUDE_DIR}"
    INTERFACE_COMPILE_DEFINITIONS "ORT_API_MANUAL_INIT")
endif()
mark_as_advanced(OnnxRuntime_INCLUDE_DIR OnnxRuntime_LIBRARY)
