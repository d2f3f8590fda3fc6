# SPDX-License-Identifier: GPL-3.0-or-later
# Options every target of ours links: same bits on every machine, warnings on.
add_library(trevalo1_options INTERFACE)
# No fused multiply-add: results must not depend on the CPU or the optimiser.
target_compile_options(trevalo1_options INTERFACE -ffp-contract=off)
if(TREVALO1_SANITIZE)
  target_compile_options(trevalo1_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(trevalo1_options INTERFACE -fsanitize=address,undefined)
endif()
if(TREVALO1_SANITIZE_THREAD)
  if(TREVALO1_SANITIZE)
    message(FATAL_ERROR "The thread sanitizer does not mix with the address sanitizer")
  endif()
  target_compile_options(trevalo1_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(trevalo1_options INTERFACE -fsanitize=thread)
endif()

add_library(trevalo1_warnings INTERFACE)
target_compile_options(trevalo1_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
if(TREVALO1_WARNINGS_AS_ERRORS)
  target_compile_options(trevalo1_warnings INTERFACE -Werror)
endif()

# The hardening a distribution package is built with: stack protector, checked libc calls,
# stack clash and control-flow protection, relocations read-only and bound at start. None of
# these changes a result. The sanitizer and fuzz builds bring their own instrumentation.
option(TREVALO1_HARDENING "Build with the hardening flags of a Debian package" ON)
if(TREVALO1_HARDENING AND NOT TREVALO1_SANITIZE AND NOT TREVALO1_SANITIZE_THREAD
   AND NOT TREVALO1_BUILD_FUZZ)
  include(CheckCXXCompilerFlag)
  target_compile_options(trevalo1_options INTERFACE -fstack-protector-strong
    # glibc's checked calls need the optimiser and warn without it.
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TREVALO1_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      target_compile_options(trevalo1_options INTERFACE ${flag})
    endif()
  endforeach()
  target_link_options(trevalo1_options INTERFACE -Wl,-z,relro,-z,now)
endif()
