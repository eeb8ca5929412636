# korvena_core_library(<name> [DEPS <targets>...])
# A static library from every .cpp/.h in the calling folder, linked into korvena_core.
function(korvena_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_libraries(korvena_core INTERFACE ${name})
endfunction()

# korvena_gtest(<name> SOURCES <files>... [LIBS <targets>...])
# One GoogleTest executable registered with ctest, isolated and offscreen. Each carries the label
# "cpp" and is built by korvena_cpp_tests, which is all the sanitizer build makes and runs.
add_custom_target(korvena_cpp_tests)
function(korvena_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  add_dependencies(korvena_cpp_tests ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS cpp
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Material;KORVENA_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVENA_RECORD_KEY=Cpp-tests-record-key-0123456789a"
    TIMEOUT 300)
  if(KORVENA_SANITIZE)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${KORVENA_SANITIZE_ENV})
  endif()
endfunction()
