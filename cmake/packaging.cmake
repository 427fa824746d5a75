# The Debian package: `cpack -G DEB` in the build directory writes
# layerwind_<version>_<architecture>.deb there.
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
  "then step or reshape the design, and every result is redrawn at once.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "layerwind developers")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links (the ncurses terminal library and the C library)
# become Depends through dpkg-shlibdeps, with the versions this build needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
