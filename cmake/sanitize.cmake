# KORVENA_SANITIZE=ON builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, for a
# build folder of its own (scripts/test.sh uses build-asan). No optimisation and line tables only:
# the build takes a third less time than at -O1, the tests stay quick, and the reports still name
# file and line.
option(KORVENA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KORVENA_SANITIZE)
  set(korvena_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_compile_options(${korvena_sanitizers} -fno-omit-frame-pointer -O0 -g1)
  add_link_options(${korvena_sanitizers})
endif()

# What the sanitized tests run with (korvena_gtest adds it to each test's environment): stop at the
# first report with its stack, and check for leaks at exit.
set(KORVENA_SANITIZE_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
