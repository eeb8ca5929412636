# KORVENA_FUZZ=ON (clang only, a build folder of its own: scripts/fuzz.sh uses build-fuzz) builds every
# library with libFuzzer's coverage hooks, AddressSanitizer and UndefinedBehaviorSanitizer, and one
# libFuzzer binary per target in fuzz/. vptr is left out: Qt's own classes would report through it.
option(KORVENA_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(KORVENA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORVENA_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  set(korvena_fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined)
  add_compile_options(-fsanitize=fuzzer-no-link ${korvena_fuzz_sanitizers} -fno-omit-frame-pointer -O1 -g)
  add_link_options(${korvena_fuzz_sanitizers})
endif()
