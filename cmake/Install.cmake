# What an installation holds besides the programs (each installed by its own folder):
# the steam table and the sample library in share/steamcard, found from bin/ as
# ../share/steamcard; and the Debian package of it all.
install(FILES ${CMAKE_SOURCE_DIR}/data/BINPSTM.BIN ${CMAKE_SOURCE_DIR}/data/sample_eng_cyl.dat
        DESTINATION ${CMAKE_INSTALL_DATADIR}/steamcard)

# The package's documents: the copyright in Debian's machine-readable format and the Debian
# changelog, compressed as Debian ships it (gzip -9n: no name, no time stamp).
set(STEAMCARD_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/steamcard)
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${CMAKE_COMMAND} -E copy ${STEAMCARD_CHANGELOG} ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  DEPENDS ${STEAMCARD_CHANGELOG}
  COMMENT "Compressing the Debian changelog")
add_custom_target(steamcard_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${changelog_gz} DESTINATION ${STEAMCARD_DOCDIR})

set(CPACK_PACKAGE_NAME steamcard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${STEAMCARD_DEBIAN_REVISION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Indicated performance of steam-engine cylinders")
# One string, its lines at most 80 columns (the Debian control file's limit).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "steamcard simulates one crank revolution of the cylinders of a steam locomotive"
       "or a stationary steam engine and shows steam consumption, indicated horsepower,"
       "efficiency, mean effective pressure, tractive effort and an indicator card."
       "steamcard-cli runs the same calculation from scripts.")
# An address that no mail can reach (the .invalid domain is reserved for that): the
# project has no mailing list.
set(CPACK_PACKAGE_CONTACT "steamcard maintainers <maintainers@steamcard.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The runtime packages (Qt, libpng, libcsv, the C and C++ libraries), found by
# dpkg-shlibdeps from the libraries the programs load; docs/install.md names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# NLopt and libpng are loaded only when the optimiser runs or the first PNG is written, so
# dpkg-shlibdeps may not see them from the programs: the package names them (NLopt 2.7 has the
# error messages the optimiser reports).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libnlopt-cxx0 (>= 2.7.0), libpng16-16")
# The Python module is built for the one interpreter of the release (its ABI) and imports
# numpy and pandas.
if(STEAMCARD_WITH_PYTHON)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
         ", python3 (>= ${STEAMCARD_PYTHON_VERSION}~)"
         ", python3 (<< ${STEAMCARD_PYTHON_VERSION}.99~), python3-numpy, python3-pandas")
  # steamcard.distributed: studies on a Dask cluster.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-distributed")
endif()
# Stripped, and without the compiler's notes, as Debian strips its packages.
set(CPACK_STRIP_FILES ON)
set(CPACK_STEAMCARD_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripNotes.cmake)
include(CPack)
