# The version lives in the library's export header; sets ZELCI_VERSION from it (x.y.z).
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../include/zelclientinteractionlib/export.h"
     _zelci_version_lines REGEX "#define ZELCLIENTINTERACTIONLIB_VERSION_(MAJOR|MINOR|PATCH) ")
foreach(_line IN LISTS _zelci_version_lines)
  if(_line MATCHES "VERSION_(MAJOR|MINOR|PATCH) ([0-9]+)")
    set(_zelci_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endif()
endforeach()
set(ZELCI_VERSION "${_zelci_MAJOR}.${_zelci_MINOR}.${_zelci_PATCH}")
