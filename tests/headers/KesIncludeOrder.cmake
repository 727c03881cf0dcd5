# The order of building, checked: run as
#
#   cmake -DKES_SOURCE_ROOT=<src> -DKES_LIBRARY_LINKS=<links.cmake> -P KesIncludeOrder.cmake
#
# where <links.cmake> is what tests/headers/CMakeLists.txt wrote at configure
# time: every library and test program with its folder, its sources and the
# project libraries it links. It fails when
#   - a library links a library of a folder later in the order than its own, or
#   - a source file (or a header of a library's folder) includes a header of a
#     folder that its library or program does not link, directly or through
#     what it links.
# Only quoted includes of a project folder ("model/KesLayer.h") are checked;
# a header of the file's own folder is always allowed.

cmake_minimum_required(VERSION 3.25)

# The order, lowest first: a library may link its own place and the places
# before it. Each entry is a folder of src/ and its place in the order the
# libraries build in. Every platform area shares the first place.
# language and artwork need only the foundation (and the platform's drawing),
# so they come right after it; the layer styles belong with the values but
# are built over the animated values; the GPU renderer (src/Orvo) plans its
# surfaces over the editor's context, and the exporters render through it; the document and the canvas sit above
# the editor's pipeline; the controls sit above the model and the artwork,
# below the shell (the canvas never includes them); the prototype player sits above its engine, the controls and the export; the import of outside
# content sits over the controls' progress, below the shell; the window's parts are
# the shell's first library, above the controls and the canvas; the
# application library comes last.
set(KES_ORDER_OF_BUILDING
  platform    "platform"
  foundation  1
  ShapeDetection "28 (headless, shape detection)"
  language    17
  artwork     14-16
  PDF         "28 (headless, the PDF reader)"
  values      2
  animation   3
  styles      2
  geometry    4
  paths       5
  model       6
  interaction 7
  navigators  8
  storage     9
  editor      10
  handles     11
  timelines/core "21 (headless)"
  commands    12
  Orvo        "above the editor"
  rendering   "above the editor"
  document    "above 10"
  canvas      "above the document"
  controls    18
  export      "above the GPU renderer and the controls"
  simulator   "24 (headless)"
  simulator/player "24 (the player: above the engine, the controls and the export)"
  import      "28 (headless)"
  sketch      "29 (headless, above the model and the import)"
  window      19
  editors     22
  inspector   23
  timelines   "21 (widgets)"
  panels      26
  mirror      27
  app         "above the window")

if(NOT KES_SOURCE_ROOT OR NOT KES_LIBRARY_LINKS)
  message(FATAL_ERROR "KesIncludeOrder.cmake needs -DKES_SOURCE_ROOT=… and -DKES_LIBRARY_LINKS=…")
endif()
include(${KES_LIBRARY_LINKS})

set(rank 0)
set(known_folders)
list(LENGTH KES_ORDER_OF_BUILDING entries)
math(EXPR last "${entries} - 1")
foreach(index RANGE 0 ${last} 2)
  list(GET KES_ORDER_OF_BUILDING ${index} folder)
  math(EXPR label_index "${index} + 1")
  list(GET KES_ORDER_OF_BUILDING ${label_index} label)
  set(rank_of_${folder} ${rank})
  set(place_of_${folder} "${label}")
  list(APPEND known_folders ${folder})
  math(EXPR rank "${rank} + 1")
endforeach()

set(failures)

# The longest entry of the order that prefixes a folder path ("platform/ui" →
# platform, "timelines/core/layout" → timelines/core, "model" → model), or empty.
function(kes_longest_entry path out)
  set(best "")
  string(LENGTH "" best_length)
  foreach(entry ${known_folders})
    if(path STREQUAL entry OR path MATCHES "^${entry}/")
      string(LENGTH "${entry}" length)
      if(length GREATER best_length)
        set(best ${entry})
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The entry of the order a folder of src/ takes its place from ("platform/ui"
# → platform, "timelines/core" → timelines/core); a folder no entry prefixes
# keeps its first component (and so has no place).
function(kes_order_entry folder out)
  kes_longest_entry("${folder}" entry)
  if(NOT entry)
    string(REGEX REPLACE "/.*" "" entry "${folder}")
  endif()
  set(${out} ${entry} PARENT_SCOPE)
endfunction()

# The folder of src/ an included header belongs to ("platform/ui/KesKeyGlyphs.h"
# → platform/ui, "model/KesLayer.h" → model, "timelines/core/layout/X.h" →
# timelines/core), or empty when it is not one of ours. A header of a folder
# that only a deeper entry names ("timelines/X.h" beside timelines/core) is
# of its first component, which no library of that deeper entry reaches.
function(kes_included_folder include out)
  set(${out} "" PARENT_SCOPE)
  if(include MATCHES "^platform/([^/]+)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(include MATCHES "^([^/]+)/")
    set(top ${CMAKE_MATCH_1})
    if(top STREQUAL "platform")
      return()
    endif()
    kes_longest_entry("${include}" entry)
    if(entry)
      set(${out} ${entry} PARENT_SCOPE)
    else()
      foreach(known ${known_folders})
        if(known MATCHES "^${top}/")
          set(${out} ${top} PARENT_SCOPE)
          break()
        endif()
      endforeach()
    endif()
  endif()
endfunction()

# 1. What each library and program reaches: its own folder and the folders of
# everything it links, directly or through what that links; for each library
# reached, the direct link it is reached through.
foreach(target ${KES_LIBRARIES} ${KES_PROGRAMS})
  set(reached)
  foreach(direct ${KES_LINKS_${target}})
    set(pending ${direct})
    while(pending)
      list(POP_FRONT pending next)
      if(next IN_LIST reached)
        continue()
      endif()
      list(APPEND reached ${next})
      set(through_${target}_${next} ${direct})
      list(APPEND pending ${KES_LINKS_${next}})
    endwhile()
  endforeach()
  set(reached_${target} ${reached})
  set(folders ${KES_FOLDER_${target}})
  foreach(linked ${reached})
    if(DEFINED KES_FOLDER_${linked})
      list(APPEND folders ${KES_FOLDER_${linked}})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(reaches_${target} ${folders})
endforeach()

# 2. Every library links only its own place and earlier ones, directly or
# through what it links.
foreach(library ${KES_LIBRARIES})
  set(folder ${KES_FOLDER_${library}})
  kes_order_entry(${folder} entry)
  if(NOT DEFINED rank_of_${entry})
    list(APPEND failures "src/${folder} (${library}) has no place in the order of building")
    continue()
  endif()
  foreach(linked ${reached_${library}})
    if(NOT DEFINED KES_FOLDER_${linked})
      continue()
    endif()
    kes_order_entry(${KES_FOLDER_${linked}} linked_entry)
    if(DEFINED rank_of_${linked_entry} AND rank_of_${linked_entry} GREATER rank_of_${entry})
      set(shown "${library} (place ${place_of_${entry}}) links src/${KES_FOLDER_${linked}} (place ${place_of_${linked_entry}})")
      if(NOT through_${library}_${linked} STREQUAL linked)
        string(APPEND shown " through ${through_${library}_${linked}}")
      endif()
      list(APPEND failures "${shown}")
    endif()
  endforeach()
endforeach()

# The headers of a library's folder may include what any library of that
# folder reaches (src/foundation holds two).
foreach(library ${KES_LIBRARIES})
  list(APPEND header_reach_${KES_FOLDER_${library}} ${reaches_${library}})
  list(APPEND library_folders ${KES_FOLDER_${library}})
  list(APPEND libraries_of_${KES_FOLDER_${library}} ${library})
endforeach()
list(REMOVE_DUPLICATES library_folders)

# Records a failure for every include of `file` outside `allowed`; `who` names
# the library or program that compiles it.
function(kes_check_includes file root allowed who)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  file(RELATIVE_PATH shown ${root} ${file})
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(include ${CMAKE_MATCH_1})
    kes_included_folder(${include} folder)
    if(folder AND NOT folder IN_LIST allowed)
      list(APPEND failures "${shown} includes ${include}, but ${who} does not link src/${folder}")
    endif()
  endforeach()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

get_filename_component(tree_root ${KES_SOURCE_ROOT}/.. ABSOLUTE)
foreach(target ${KES_LIBRARIES} ${KES_PROGRAMS})
  foreach(source ${KES_SOURCES_${target}})
    file(RELATIVE_PATH relative ${tree_root} ${source})
    # Generated sources (in the build folder) are not checked.
    if(source MATCHES "\\.(cpp|cc|c)$" AND relative MATCHES "^(src|tests|bench)/" AND EXISTS ${source})
      kes_check_includes(${source} ${tree_root} "${reaches_${target}}" ${target})
    endif()
  endforeach()
endforeach()
foreach(folder ${library_folders})
  file(GLOB_RECURSE headers ${KES_SOURCE_ROOT}/${folder}/*.h)
  set(allowed ${header_reach_${folder}})
  list(REMOVE_DUPLICATES allowed)
  list(JOIN libraries_of_${folder} " or " who)
  foreach(header ${headers})
    # A header of a nested platform area belongs to that area's own library.
    file(RELATIVE_PATH relative ${KES_SOURCE_ROOT} ${header})
    get_filename_component(header_dir ${relative} DIRECTORY)
    kes_included_folder("${header_dir}/" owner)
    if(owner STREQUAL folder)
      kes_check_includes(${header} ${tree_root} "${allowed}" "${who}")
    endif()
  endforeach()
endforeach()

# The headers a test or benchmark folder keeps beside its sources may include
# what any program of that folder reaches.
set(program_folders)
foreach(program ${KES_PROGRAMS})
  list(APPEND program_folders ${KES_FOLDER_${program}})
  list(APPEND program_reach_${KES_FOLDER_${program}} ${reaches_${program}})
  list(APPEND programs_of_${KES_FOLDER_${program}} ${program})
endforeach()
list(REMOVE_DUPLICATES program_folders)
foreach(folder ${program_folders})
  file(GLOB headers ${tree_root}/${folder}/*.h)
  list(JOIN programs_of_${folder} " or " who)
  foreach(header ${headers})
    kes_check_includes(${header} ${tree_root} "${program_reach_${folder}}" "${who}")
  endforeach()
endforeach()

if(failures)
  list(REMOVE_DUPLICATES failures)
  list(LENGTH failures count)
  list(JOIN failures "\n  " shown)
  message(FATAL_ERROR "Against the order of building (${count}):\n  ${shown}")
endif()
message(STATUS "The libraries and their includes follow the order of building.")
