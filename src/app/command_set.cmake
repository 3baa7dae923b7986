# The table of every program command, from every service that is built. It is where the
# program is assembled, yet always built: the test host, the benchmarks and the services'
# tests dispatch through it even when the desktop program is not built.
add_library(tw_command_set STATIC ${CMAKE_CURRENT_LIST_DIR}/command_set.cc)
target_include_directories(tw_command_set PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tw_command_set PUBLIC tw_core)
foreach(module backups track_files waveform spreadsheet sheet_extras diag updates usage fill)
  if(TARGET tw_${module})
    target_link_libraries(tw_command_set PUBLIC tw_${module})
  endif()
endforeach()
