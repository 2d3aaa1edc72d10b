# The Debian package built from the build tree as `cpack -G DEB` builds it, into a folder
# of its own, and checked by lintian: no error and no warning. Arguments: BUILD (the build
# tree), PYTHON (set when the Python module is built: the package ships it in
# /usr/lib/python3/dist-packages). Without lintian the test says so, and the test's SKIP_REGULAR_EXPRESSION skips it.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("lintian is not installed: the package goes unchecked")
  return()
endif()

set(root ${BUILD}/lintian-test)
file(REMOVE_RECURSE ${root})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${root}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs ${root}/*.deb)
list(LENGTH debs count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB made ${count} packages (${rc}):\n${out}")
endif()

if(PYTHON)
  execute_process(COMMAND dpkg-deb --contents ${debs} OUTPUT_VARIABLE contents)
  foreach(file __init__.py _steamcard.cpython)
    if(NOT contents MATCHES "\\./usr/lib/python3/dist-packages/steamcard/${file}")
      message(FATAL_ERROR "the package does not ship steamcard/${file}:\n${contents}")
    endif()
  endforeach()
endif()

execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info ${debs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian found errors or warnings in ${debs} (${rc})")
endif()
file(REMOVE_RECURSE ${root})
