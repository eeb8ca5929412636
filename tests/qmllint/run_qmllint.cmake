# cmake -DQMLLINT=<qmllint> -DROOT=<folder> -DIMPORTS=<dir:dir> -P run_qmllint.cmake
# Lints every .qml and .js file under ROOT (found now, so files added since the last configure count
# too) and fails on any warning, listing each as "<file>:<line>:<column>: <message>" relative to ROOT.
# The warning levels come from the nearest .qmllint.ini above each file.
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.qml ${ROOT}/*.js)
if(NOT files)
  message(FATAL_ERROR "No QML or JS file under ${ROOT}")
endif()
list(SORT files)
string(REPLACE ":" ";" import_dirs "${IMPORTS}")
set(import_args)
foreach(dir ${import_dirs})
  list(APPEND import_args -I ${dir})
endforeach()
execute_process(COMMAND ${QMLLINT} --bare ${import_args} ${files}
                WORKING_DIRECTORY ${ROOT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCHALL "(^|\n)Warning: [^\n]*" warnings "${out}")
set(count 0)
set(listing "")
foreach(w ${warnings})
  string(REGEX REPLACE "^\n?Warning: " "" w "${w}")
  string(APPEND listing "${w}\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count GREATER 0)
  # The full report (with the offending line and a caret under it) first, then the list.
  message("${out}")
  message("${listing}")
  message(FATAL_ERROR "${count} qmllint warning(s); fix them, or mark a line that only Qt 6.4's own "
                      "type files get wrong as the .qmllint.ini at the top of the repository explains")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "qmllint failed (status ${status}):\n${out}")
endif()
