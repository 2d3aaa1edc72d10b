# steamcard_install_man(PAGE [DEPENDS...]): installs the manual page PAGE, a file in the
# build tree's man/ folder (written by the targets or files DEPENDS), compressed as Debian
# ships manual pages (gzip -9n: no name, no time stamp) into man/manN for its section N.
find_program(GZIP gzip REQUIRED)
function(steamcard_install_man page)
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[1-9]$" section ${name})
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${GZIP} -9nkf ${page}
    DEPENDS ${page} ${ARGN}
    COMMENT "Compressing the manual page ${name}")
  string(MAKE_C_IDENTIFIER ${name} id)
  add_custom_target(steamcard_man_${id} ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
