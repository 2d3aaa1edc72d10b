# An installation into a fresh prefix, and the installed steamcard-cli run from a folder
# that holds nothing but an engine library: it must find the steam table in
# PREFIX/share/steamcard. Arguments: BUILD (the build tree), WITH_QT (the windowed
# program was built).
set(root ${BUILD}/install-test)
file(REMOVE_RECURSE ${root})
set(prefix ${root}/prefix)
set(work ${root}/work)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

set(expected bin/steamcard-cli share/steamcard/BINPSTM.BIN share/steamcard/sample_eng_cyl.dat
    share/man/man1/steamcard-cli.1.gz share/doc/steamcard/copyright share/doc/steamcard/changelog.Debian.gz)
if(WITH_QT)
  list(APPEND expected bin/steamcard share/man/man1/steamcard.1.gz share/applications/steamcard.desktop
       share/icons/hicolor/scalable/apps/steamcard.svg share/icons/hicolor/48x48/apps/steamcard.png
       share/icons/hicolor/256x256/apps/steamcard.png)
endif()
foreach(file ${expected})
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(EXISTS ${prefix}/bin/BINPSTM.BIN)
  message(FATAL_ERROR "the steam table is beside the installed program: the share folder goes untested")
endif()

file(MAKE_DIRECTORY ${work})
file(COPY_FILE ${prefix}/share/steamcard/sample_eng_cyl.dat ${work}/eng_cyl.dat)
execute_process(COMMAND ${prefix}/bin/steamcard-cli run -e "LMS Black Five 4-6-0" -s 45 -c 25 -t 150
                WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed steamcard-cli failed (${rc}):\n${out}${err}")
endif()
if(NOT out MATCHES "Indicated horsepower +[0-9,.]+ hp")
  message(FATAL_ERROR "no horsepower in the output:\n${out}")
endif()
file(GLOB left RELATIVE ${work} ${work}/*)
if(NOT left STREQUAL "eng_cyl.dat")
  message(FATAL_ERROR "the run left files in its folder: ${left}")
endif()

execute_process(COMMAND ${prefix}/bin/steamcard-cli --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^steamcard-cli [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "--version printed '${out}' (${rc})")
endif()
file(REMOVE_RECURSE ${root})
