# SPDX-License-Identifier: MIT
# What the C++ library at hand provides of what the program uses, tried by compiling, never
# read from a version number. Each result is a 0/1 compile definition for every source; where
# a piece is missing, web/std_compat.h (the browser build) or the digits' own fallback
# (text/shortest_decimal.h) supplies it.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

# `name` is 1 where `code` (a body of main after `headers`) compiles.
function(layerwind_check_feature name headers code)
  check_cxx_source_compiles("${headers}\nint main() { ${code} }" ${name})
  if(${name})
    add_compile_definitions(${name}=1)
  else()
    add_compile_definitions(${name}=0)
  endif()
  set(${name} ${${name}} PARENT_SCOPE)
endfunction()

cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_QUIET ON)
# Declarations are what is asked; compiling alone also keeps emcc's linker, which needs
# node's modules found, out of the checks.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
layerwind_check_feature(LAYERWIND_HAVE_FLOAT_TO_CHARS "#include <charconv>" [[
  char text[64];
  auto shortest = std::to_chars(text, text + 64, 0.1);
  auto fixed = std::to_chars(text, text + 64, 0.1, std::chars_format::fixed, 3);
  auto general = std::to_chars(text, text + 64, 0.1, std::chars_format::general, 3);
  return shortest.ptr == fixed.ptr && fixed.ptr == general.ptr;]])
layerwind_check_feature(LAYERWIND_HAVE_FLOAT_FROM_CHARS "#include <charconv>" [[
  const char text[] = "0.25";
  double value = 0;
  return std::from_chars(text, text + 4, value).ec == std::errc{} ? 0 : 1;]])
layerwind_check_feature(LAYERWIND_HAVE_BIT_CAST "#include <bit>\n#include <cstdint>" [[
  return static_cast<int>(std::bit_cast<std::uint64_t>(1.0) >> 60);]])
layerwind_check_feature(LAYERWIND_HAVE_COMP_ELLINT "#include <cmath>" [[
  return std::comp_ellint_1(0.5) + std::comp_ellint_2(0.5) > 3 ? 0 : 1;]])

# The allocator's settings for keeping freed memory (glibc's mallopt).
layerwind_check_feature(LAYERWIND_HAVE_MALLOPT "#include <malloc.h>" [[
  return mallopt(M_TRIM_THRESHOLD, 1 << 26) && mallopt(M_MMAP_THRESHOLD, 1 << 25) ? 0 : 1;]])
# A function compiled for AVX2 beside the baseline, chosen as the program runs (x86-64 with
# GCC or Clang); warnings as errors, so that a target that ignores the attribute says no.
set(CMAKE_REQUIRED_FLAGS -Werror)
layerwind_check_feature(LAYERWIND_HAVE_AVX2_DISPATCH "" [[
  struct Wide { static __attribute__((target("avx2"))) int twice(int x) { return 2 * x; } };
  return __builtin_cpu_supports("avx2") ? Wide::twice(1) : 0;]])
unset(CMAKE_REQUIRED_FLAGS)

# {fmt}'s Dragonbox is not part of its public interface: used only where this compiles.
if(EMSCRIPTEN)
  set(CMAKE_REQUIRED_INCLUDES ${PROJECT_BINARY_DIR}/include/std_compat)
else()
  find_package(fmt REQUIRED)
  set(CMAKE_REQUIRED_LIBRARIES fmt::fmt-header-only)
endif()
layerwind_check_feature(LAYERWIND_HAVE_FMT_DRAGONBOX
  "#define FMT_HEADER_ONLY\n#include <fmt/format.h>" [[
  const auto decimal = fmt::detail::dragonbox::to_decimal(0.1);
  return decimal.significand == 1 && decimal.exponent == -1 ? 0 : 1;]])
cmake_pop_check_state()

foreach(feature FLOAT_TO_CHARS FLOAT_FROM_CHARS BIT_CAST COMP_ELLINT FMT_DRAGONBOX)
  if(LAYERWIND_HAVE_${feature})
    list(APPEND found ${feature})
  else()
    list(APPEND missing ${feature})
  endif()
endforeach()
if(NOT missing)
  set(missing "nothing")
endif()
message(STATUS "C++ library has: ${found}; the program supplies: ${missing}")
if(LAYERWIND_HAVE_AVX2_DISPATCH)
  message(STATUS "The field method's products: AVX2 where the processor has it, else the baseline")
endif()
