# Runs make_examples into a scratch folder and compares every file it writes with the copy in
# examples/: a change to the generator's table that was not written out fails here.
# Variables: GENERATOR, EXAMPLES, SCRATCH.
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_examples failed: ${status}")
endif()
file(GLOB written RELATIVE "${SCRATCH}" "${SCRATCH}/*")
file(GLOB committed RELATIVE "${EXAMPLES}" "${EXAMPLES}/VedOD-*")
list(SORT written)
list(SORT committed)
if(NOT written STREQUAL committed)
  message(FATAL_ERROR "examples/ holds ${committed}, the generator writes ${written}")
endif()
foreach(name IN LISTS written)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH}/${name}"
                          "${EXAMPLES}/${name}" RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "examples/${name} differs from what make_examples writes; run "
                        "make_examples on the examples folder")
  endif()
endforeach()
