# The suites of the lower subsystems link no service machinery: run as
#
#   cmake -DKES_NINJA_FILE=<build.ninja> -DKES_BUILD_DIR=<build> -DKES_PROGRAMS=<program,...> -P KesLowerTestLinks.cmake
#
# The model, the interaction and the navigators build on no network, no
# D-Bus and no symbol export (-rdynamic, which the crash reporter's library
# passes on to whoever links it). Their test programs link what their
# subsystem links, so a test helper or a library that brings one of those in
# shows here, in the link line Ninja runs, rather than as a slower link and
# a program that names every symbol.

cmake_minimum_required(VERSION 3.25)

# What the link line must not hold.
set(KES_FORBIDDEN_PATTERNS "libQt6DBus" "libQt6Network" "libdbus-1" "-rdynamic" "--export-dynamic")

string(REPLACE "," ";" KES_PROGRAMS "${KES_PROGRAMS}")
file(READ ${KES_NINJA_FILE} ninja)
set(faults)
foreach(program ${KES_PROGRAMS})
  file(RELATIVE_PATH output ${KES_BUILD_DIR} ${program})
  string(FIND "${ninja}" "\nbuild ${output}: CXX_EXECUTABLE_LINKER" start)
  if(start EQUAL -1)
    list(APPEND faults "${output}: no link step in ${KES_NINJA_FILE}")
    continue()
  endif()
  string(SUBSTRING "${ninja}" ${start} -1 rest)
  # The step's variables end at the first blank line.
  string(FIND "${rest}" "\n\n" end)
  string(SUBSTRING "${rest}" 0 ${end} step)
  set(flags "")
  set(libraries "")
  if(step MATCHES "\n  LINK_FLAGS = ([^\n]*)")
    set(flags "${CMAKE_MATCH_1}")
  endif()
  if(step MATCHES "\n  LINK_LIBRARIES = ([^\n]*)")
    set(libraries "${CMAKE_MATCH_1}")
  endif()
  foreach(pattern ${KES_FORBIDDEN_PATTERNS})
    string(FIND "${flags} ${libraries}" "${pattern}" found)
    if(NOT found EQUAL -1)
      list(APPEND faults "${output} links ${pattern}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "A lower subsystem's suite links service machinery:\n  ${text}")
endif()
list(LENGTH KES_PROGRAMS count)
message(STATUS "${count} programs, none linking D-Bus, the network or -rdynamic")
