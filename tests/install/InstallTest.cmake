# An installation into a fresh prefix, and the installed steamcard-cli run from a folder
# that holds nothing but an engine library: it must find the steam table in
# PREFIX/share/steamcard, draw charts through the plugin in PREFIX/LIBDIR/steamcard, link no
# Qt library itself, and work without the plugin for all but charts. The installed
# steamcard answers --help and --version without a display. Arguments: BUILD (the build
# tree), WITH_QT (the windowed program was built), LIBDIR (CMAKE_INSTALL_LIBDIR).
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
  list(APPEND expected ${LIBDIR}/steamcard/libsteamcard_plot.so bin/steamcard share/man/man1/steamcard.1.gz share/applications/steamcard.desktop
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

# The program itself loads no Qt library, directly or through another.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${prefix}/bin/steamcard-cli RESOLVED_DEPENDENCIES_VAR libs
     UNRESOLVED_DEPENDENCIES_VAR missing)
if(missing)
  message(FATAL_ERROR "steamcard-cli needs libraries that are not found: ${missing}")
endif()
foreach(lib ${libs})
  get_filename_component(name ${lib} NAME)
  if(name MATCHES "^libQt")
    message(FATAL_ERROR "steamcard-cli links ${name}")
  endif()
endforeach()

set(sweep sweep -e "LMS Black Five 4-6-0" --speeds 20,40 --cutoffs 25,40 -t 150)
if(WITH_QT)
  # Charts through the installed plugin, with no display.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          ${prefix}/bin/steamcard-cli ${sweep} --plot map.svg
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sweep --plot with the installed plugin failed (${rc}):\n${out}${err}")
  endif()
  file(READ ${work}/map.svg svg)
  if(NOT svg MATCHES "<svg" OR NOT svg MATCHES ">IHP \\(hp\\)<")
    message(FATAL_ERROR "map.svg holds no IHP chart")
  endif()
  file(REMOVE ${work}/map.svg)

  # Without a display the windowed program still tells its version and its options.
  foreach(option --version --help)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                            --unset=QT_QPA_PLATFORM ${prefix}/bin/steamcard ${option}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "steamcard")
      message(FATAL_ERROR "steamcard ${option} without a display: '${out}${err}' (${rc})")
    endif()
  endforeach()
  if(NOT out MATCHES "--user-folder")
    message(FATAL_ERROR "steamcard --help lists no options:\n${out}")
  endif()
endif()

# Without the plugin: --plot fails with a clear message before calculating, the rest works.
file(REMOVE_RECURSE ${prefix}/${LIBDIR}/steamcard)
execute_process(COMMAND ${prefix}/bin/steamcard-cli ${sweep} --plot map.png
                WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "--plot needs the chart plugin libsteamcard_plot.so" OR NOT out STREQUAL "")
  message(FATAL_ERROR "sweep --plot without the plugin: exit ${rc}, stdout '${out}', stderr '${err}'")
endif()
execute_process(COMMAND ${prefix}/bin/steamcard-cli ${sweep} --json
                WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"points\"")
  message(FATAL_ERROR "sweep without the plugin failed (${rc}):\n${out}${err}")
endif()
file(GLOB left RELATIVE ${work} ${work}/*)
if(NOT left STREQUAL "eng_cyl.dat")
  message(FATAL_ERROR "a failed --plot left files in the folder: ${left}")
endif()
file(REMOVE_RECURSE ${root})
