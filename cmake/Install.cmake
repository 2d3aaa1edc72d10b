# What an installation holds besides the programs (each installed by its own folder):
# the steam table and the sample library in share/steamcard, found from bin/ as
# ../share/steamcard; and the Debian package of it all.
install(FILES ${CMAKE_SOURCE_DIR}/data/BINPSTM.BIN ${CMAKE_SOURCE_DIR}/data/sample_eng_cyl.dat
        DESTINATION ${CMAKE_INSTALL_DATADIR}/steamcard)

set(CPACK_PACKAGE_NAME steamcard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Indicated performance of steam-engine cylinders")
set(CPACK_PACKAGE_DESCRIPTION
    "steamcard simulates one crank revolution of the cylinders of a steam locomotive or a stationary "
    "steam engine and shows steam consumption, indicated horsepower, efficiency, mean effective pressure, "
    "tractive effort and an indicator card. steamcard-cli runs the same calculation from scripts.")
set(CPACK_PACKAGE_CONTACT "steamcard maintainers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt and libpng runtime packages, found by dpkg-shlibdeps from the programs' libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
