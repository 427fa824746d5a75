# SPDX-License-Identifier: MIT
# The hardening Debian builds its packages with: buffer-overflow checks on the C library's
# string and memory functions, stack protection, and a read-only table of relocations
# resolved at start. The sanitizer builds check more than these and are left alone;
# _FORTIFY_SOURCE needs the optimiser, so unoptimised builds do without it, and it is
# undefined first because some compilers define it already.
if(NOT LAYERWIND_SANITIZE AND NOT LAYERWIND_FUZZ)
  include(CheckCXXCompilerFlag)
  add_compile_options(-fstack-protector-strong
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  # Only some processors have these.
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "LAYERWIND_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
