# SPDX-License-Identifier: MIT
# One library per folder, each exporting only its own folder's headers. A library's include
# root holds a single link to its folder, at the folder's path from the source root:
# "model/design.h" resolves for the library and for whatever links it, while the header of
# a folder that is not linked is not found at all, so CMake itself refuses most wrong
# includes.
function(layerwind_export_headers target folder)
  string(REPLACE "/" "_" root_name ${folder})
  set(root ${PROJECT_BINARY_DIR}/include/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# A static library named after its folder, from the sources given.
function(layerwind_library name)
  add_library(${name} STATIC ${ARGN})
  layerwind_export_headers(${name} ${name})
endfunction()
