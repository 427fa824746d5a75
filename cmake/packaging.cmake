# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build directory writes
# layerwind_<version>-<release>_<architecture>.deb there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME layerwind)
set(CPACK_PACKAGE_VENDOR "layerwind developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "air-cored multi-layer coil calculator for the terminal")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "layerwind is a full-screen, 80x25 colour terminal calculator for\n"
  "designing air-cored multi-layer coils: antenna loading coils, decoupling\n"
  "chokes, coupling transformers, preselectors, filters, coaxial-cable choke\n"
  "baluns and loudspeaker crossover networks.\n"
  ".\n"
  "From the inside and outside diameter, length, turns, wire-to-insulation\n"
  "ratio and test frequency it shows the inductance, reactance, Q,\n"
  "self-capacitance, self-resonant frequency, resonating capacitance, wire\n"
  "diameter and gauge, wire length, layers and turns per layer. Single keys\n"
  "then step or reshape the design, and every result is redrawn at once.\n"
  ".\n"
  "The C++ runtime is built into the program, so a security update of\n"
  "libstdc++ reaches it only with a new build of this package.")

# The Debian revision: the upstream version packaged for the first time is -1. The top
# entry of packaging/changelog must carry the version this gives.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "layerwind developers <${LAYERWIND_BUG_ADDRESS}>")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links (the ncurses terminal library and the C library)
# become Depends through dpkg-shlibdeps, with the versions this build needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Debian's own documentation files: the licence as a machine-readable copyright file and
# the package's changelog, gzipped without a time stamp so every build gives the same bytes.
set(debian_doc ${CMAKE_BINARY_DIR}/debian-doc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${debian_doc}/copyright @ONLY)
add_custom_command(
  OUTPUT ${debian_doc}/changelog.Debian.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog
          > ${debian_doc}/changelog.Debian.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${debian_doc}/changelog.Debian.gz)
# Only in the package: an installation by hand has LICENSE beside its source.
install(FILES ${debian_doc}/copyright ${debian_doc}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
# The package holds everything installed, and these besides.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

include(CPack)
