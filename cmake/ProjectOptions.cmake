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
