# No two headers under src/ share a file name: run as
#
#   cmake -DKES_SOURCE_ROOT=<src> -P KesUniqueHeaderNames.cmake
#
# Two headers of one name make an include's meaning depend on the include
# path and make a reader guess which of the two a file means; the second
# header is named after what it declares instead. Member fragments
# ("…Members.h") are part of their class's header and count as well.

cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE headers RELATIVE ${KES_SOURCE_ROOT} ${KES_SOURCE_ROOT}/*.h)
list(SORT headers)
set(names)
set(clashes)
foreach(header ${headers})
  get_filename_component(name ${header} NAME)
  string(MAKE_C_IDENTIFIER "${name}" key)
  if(DEFINED KES_HEADER_${key})
    list(APPEND clashes "${name}: ${KES_HEADER_${key}} and ${header}")
  else()
    set(KES_HEADER_${key} ${header})
  endif()
endforeach()
if(clashes)
  list(JOIN clashes "\n  " text)
  message(FATAL_ERROR "Headers sharing a file name under src/:\n  ${text}")
endif()
list(LENGTH headers count)
message(STATUS "${count} headers, every file name once")
