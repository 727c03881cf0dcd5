# The link table of a fixture tree: a timelines core over the handles.
set(KES_FOLDER_kes_handles "handles")
set(KES_LINKS_kes_handles "")
set(KES_SOURCES_kes_handles "")
set(KES_FOLDER_kes_timelines_core "timelines/core")
set(KES_LINKS_kes_timelines_core "kes_handles")
set(KES_SOURCES_kes_timelines_core "${CMAKE_CURRENT_LIST_DIR}/src/timelines/core/KesFixtureCore.cpp")
set(KES_LIBRARIES "kes_handles;kes_timelines_core")
set(KES_PROGRAMS "")
