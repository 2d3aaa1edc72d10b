# Run by CPack on the staged files before it packs them: removes the compiler's .comment and
# the .note sections from the programs and libraries, as Debian strips its own packages
# (strip --remove-section=.comment --remove-section=.note). The build ID note stays.
file(GLOB_RECURSE staged LIST_DIRECTORIES false ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(file ${staged})
  if(IS_SYMLINK ${file})
    continue()
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${CPACK_STEAMCARD_OBJCOPY} --remove-section=.comment --remove-section=.note ${file}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "objcopy failed on ${file}: ${err}")
    endif()
  endif()
endforeach()
