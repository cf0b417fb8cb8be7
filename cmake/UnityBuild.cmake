# Each target's sources are compiled sixteen at a time, as one unit (CMake's
# unity build): a unit's headers are read once for all of them, which is most
# of their compiling (eight a unit read them a quarter more often). A file
# defining a file-local name (unnamed namespace, static or const at namespace
# scope, a macro) that another file of its target defines too is compiled
# alone: tools/unity_alone.py finds them when the build is configured, so that
# no list is kept by hand.
# -DCMAKE_UNITY_BUILD=OFF compiles every file alone.
set(CMAKE_UNITY_BUILD ON CACHE BOOL "Compile each target's sources a few at a time as one unit")
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)

function(sds_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    sds_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once every target exists.
function(sds_unity_build_exceptions)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  sds_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(listing "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
      string(APPEND listing "${target}\t${source}\n")
    endforeach()
  endforeach()
  set(listing_file ${CMAKE_BINARY_DIR}/unity-sources.txt)
  file(WRITE ${listing_file} "${listing}")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/unity_alone.py ${listing_file}
    OUTPUT_VARIABLE alone RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tools/unity_alone.py failed")
  endif()
  string(REPLACE "\n" ";" alone "${alone}")
  foreach(line IN LISTS alone)
    if(line MATCHES "^([^\t]+)\t(.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} TARGET_DIRECTORY ${CMAKE_MATCH_1}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  # The files are checked at every configure: when a file is added, a
  # CMakeLists.txt or this script changes, or by hand (cmake build/).
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tools/unity_alone.py)
endfunction()
