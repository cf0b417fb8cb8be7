# A unit spends a third or more of its compiling reading the library headers
# (the standard library, the test framework, the rendering engine's), the
# same in every unit. They are precompiled once for each set of targets
# compiled alike, and every target of the set starts from that one header
# (CMake's REUSE_FROM): a header of its own per target cost about what it
# saved.
# GCC takes a precompiled header only where it was made with the same debug
# information, optimising (test code is built at -O0) and definitions its
# headers read, so the sets are: test code (with the test framework) or the
# rest, over the rendering engine or not. Every unit that uses one is
# compiled with -pthread: it defines _REENTRANT, which a header made without
# it does not fit, and a set of its own for the few targets that had it cost a
# header made twice more, each 10-40 s of a core (and 55-310 MB on disk). A
# unit it does not fit reads the headers as text and is warned about
# (-Winvalid-pch).
# -DSDS_PRECOMPILED_HEADERS=OFF reads every header in every unit again.
option(SDS_PRECOMPILED_HEADERS "Precompile the library headers shared by the targets (GCC)" ON)

# What a header holds is loaded by every unit that starts from it (about 2 s
# of a core for 100 MB, most of it the kernel mapping the pages in), used or
# not; a header of the set is in it only when most of the set's units read it.
# Boost's signals (56 MB, read by one unit in five) and, outside the tests,
# its filesystem library (26 MB, one unit in four) are read as text where used.
set(SDS_PCH_COMMON <algorithm> <array> <cmath> <cstdint> <functional> <fstream> <iostream> <map>
  <memory> <set> <sstream> <string> <unordered_map> <utility> <vector>)
set(SDS_PCH_TESTS <boost/filesystem.hpp> <gtest/gtest.h>)
set(SDS_PCH_OGRE <OGRE/Ogre.h> <OGRE/Overlay/OgreOverlay.h> <OGRE/Overlay/OgreOverlayContainer.h>
  <OGRE/Overlay/OgreOverlayElement.h> <OGRE/Overlay/OgreOverlayManager.h>)

# The targets whose headers and definitions <target> gets, directly or through
# others, into <out>: a library linked privately by a library it links
# ($<LINK_ONLY:…>) gives it none.
function(sds_usage_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    set(links "")
    if(current STREQUAL target)
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      if(link MATCHES "^\\$<LINK_ONLY:")
        continue()
      endif()
      if(TARGET ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Called once every target exists.
function(sds_precompiled_headers)
  if(NOT SDS_PRECOMPILED_HEADERS OR CMAKE_DISABLE_PRECOMPILE_HEADERS
     OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  sds_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(sets "")
  foreach(target IN LISTS targets)
    # A shared library's code is position-independent, which the headers are
    # not made for; there is one, small.
    get_target_property(type ${target} TYPE)
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR pic)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    if(NOT sources MATCHES "\\.(cpp|cc|cxx)(;|$)")
      continue()
    endif()
    sds_usage_closure(${target} closure)
    get_target_property(test_code ${target} SDS_TEST_CODE)
    set(key "")
    set(links "")
    if(test_code)
      string(APPEND key "tests")
      list(APPEND links GTest::gtest)
    else()
      string(APPEND key "code")
    endif()
    if("OgreMain" IN_LIST closure)
      string(APPEND key "_ogre")
      list(APPEND links OgreMain OgreOverlay)
    endif()
    list(APPEND links Boost::filesystem)
    if(NOT key IN_LIST sets)
      list(APPEND sets ${key})
      set(links_${key} ${links})
      set(test_${key} ${test_code})
    endif()
    list(APPEND users_${key} ${target})
  endforeach()

  foreach(key IN LISTS sets)
    # A header for one target costs about what it saves.
    list(LENGTH users_${key} users)
    if(users LESS 2)
      continue()
    endif()
    set(host sds_pch_${key})
    set(source ${CMAKE_BINARY_DIR}/precompiled/${host}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles only the precompiled header of ${host}.\n")
    add_library(${host} OBJECT ${source})
    set_target_properties(${host} PROPERTIES UNITY_BUILD OFF)
    target_link_libraries(${host} PRIVATE ${links_${key}})
    set(headers ${SDS_PCH_COMMON})
    if(key MATCHES "_ogre")
      list(APPEND headers ${SDS_PCH_OGRE})
    endif()
    target_compile_options(${host} PRIVATE -pthread)
    if(test_${key})
      list(APPEND headers ${SDS_PCH_TESTS})
      sds_test_code_options(${host})
    endif()
    target_precompile_headers(${host} PRIVATE ${headers})
    foreach(user IN LISTS users_${key})
      target_precompile_headers(${user} REUSE_FROM ${host})
      target_compile_options(${user} PRIVATE -pthread)
      # What the users of boost and its filesystem library are given, and
      # boost's headers in the precompiled one read. Neither changes the code
      # GCC makes: one keeps another compiler from linking boost by itself,
      # the other marks the library's functions as imported, which on ELF
      # marks nothing.
      target_compile_definitions(${user} PRIVATE BOOST_ALL_NO_LIB BOOST_FILESYSTEM_DYN_LINK)
    endforeach()
  endforeach()
endfunction()
