# Runs cmake/FindOnnxRuntime.cmake in a made-up checkout with a made-up user cache, both
# holding copies of the real files that CASE spoils, and fails unless the lookup takes the copy
# EXPECT names (checkout, user, earlier or none) and names the spoilt file REJECTED, if any.
#   cmake -DCASE= -DEXPECT= [-DREJECTED=] -DREAL_ROOT= -DVERSION= -DWORK= -DTRANSVELOR_CMAKE_DIR= -P Lookup.cmake
file(REMOVE_RECURSE "${WORK}")
set(checkout "${WORK}/checkout")
set(user "${WORK}/xdg")
set(copies
  checkout "${checkout}/.cache/onnxruntime-${VERSION}"
  user "${user}/transvelor/onnxruntime-${VERSION}"
  earlier "${user}/transvelor/onnxruntime")

file(WRITE "${checkout}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(OnnxRuntimeLookup LANGUAGES NONE)
list(APPEND CMAKE_MODULE_PATH \"${TRANSVELOR_CMAKE_DIR}\")
find_package(OnnxRuntime)
message(STATUS \"library: \${OnnxRuntime_LIBRARY}\")
")

# A copy of the real headers with the real library linked in.
function(make_copy which)
  list(FIND copies ${which} i)
  math(EXPR i "${i} + 1")
  list(GET copies ${i} dir)
  file(COPY "${REAL_ROOT}/include" DESTINATION "${dir}")
  file(MAKE_DIRECTORY "${dir}/lib")
  file(CREATE_LINK "${REAL_ROOT}/lib/libonnxruntime.so.1" "${dir}/lib/libonnxruntime.so.1" SYMBOLIC)
  set(dir "${dir}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "BothGood")
  make_copy(checkout)
  make_copy(user)
elseif(CASE STREQUAL "CheckoutHeaderChanged")
  make_copy(checkout)
  file(APPEND "${dir}/include/onnxruntime_c_api.h" "#define ORT_API_CALL\n")
  make_copy(user)
elseif(CASE STREQUAL "CheckoutHeaderMissing")
  make_copy(checkout)
  file(REMOVE "${dir}/include/onnxruntime_cxx_api.h")
elseif(CASE STREQUAL "LibraryChanged")
  make_copy(checkout)
  file(REMOVE "${dir}/lib/libonnxruntime.so.1")
  file(WRITE "${dir}/lib/libonnxruntime.so.1" "not the library")
elseif(CASE STREQUAL "OnlyEarlierLayout")
  make_copy(earlier)
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "XDG_CACHE_HOME=${user}" "HOME=${WORK}/home"
    ${CMAKE_COMMAND} -S "${checkout}" -B "${WORK}/build" -G Ninja
  OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")

string(REGEX MATCH "-- library: ([^\n]*)" _ "${out}")
set(took none)
foreach(which checkout user earlier)
  list(FIND copies ${which} i)
  math(EXPR i "${i} + 1")
  list(GET copies ${i} dir)
  if(CMAKE_MATCH_1 STREQUAL "${dir}/lib/libonnxruntime.so.1")
    set(took ${which})
  endif()
endforeach()
if(NOT took STREQUAL EXPECT)
  message(FATAL_ERROR "took the ${took} copy (${CMAKE_MATCH_1}), not the ${EXPECT} one")
endif()
if(REJECTED)
  string(FIND "${out}" "${checkout}/.cache/onnxruntime-${VERSION}/${REJECTED}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output does not name the spoilt ${REJECTED}")
  endif()
endif()
