# Sanitized builds. TRANSVELOR_SANITIZERS is a list as -fsanitize= takes it, e.g.
# "address,undefined"; empty builds without. Every target of ours is
# instrumented; the system libraries (Qt, FFmpeg, ONNX Runtime) are not.
set(TRANSVELOR_SANITIZERS "" CACHE STRING "Sanitizers to build with, as for -fsanitize= (empty: none)")

if(TRANSVELOR_SANITIZERS)
  add_compile_options(-fsanitize=${TRANSVELOR_SANITIZERS} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${TRANSVELOR_SANITIZERS})
  # GCC's flow analysis gives false maybe-uninitialized warnings on instrumented code
  # (in libstdc++'s <regex>, for one); the normal build keeps the warning.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()

# The test folders (under tests/) whose non-GUI programs make the headless suite: the
# libraries that need no widgets. `cmake --build <dir> --target headless-tests` builds just
# them, and `ctest -L headless` runs them.
set(TRANSVELOR_HEADLESS_TEST_FOLDERS
  Core CoreManager Conf Proc Proc/Algorithms/Neurovane Proc/PixelFormats ClientAPI Engine Player Transcoder Transcoder/Runner Tracking/Runledger)
