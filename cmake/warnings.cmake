# zelci_warnings: the warnings of our own code, in each compiler's spelling, as errors with
# ZELCI_WERROR. Linked privately by every target of ours.
if(NOT TARGET zelci_warnings)
  add_library(zelci_warnings INTERFACE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "SunPro")
    target_compile_options(zelci_warnings INTERFACE +w2 $<$<BOOL:${ZELCI_WERROR}>:-errwarn=%all>)
  else()
    target_compile_options(zelci_warnings INTERFACE
      -Wall -Wextra -pedantic -Wshadow -Wold-style-cast $<$<BOOL:${ZELCI_WERROR}>:-Werror>)
  endif()
endif()
