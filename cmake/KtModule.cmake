# One static library per module. Modules never link each other: every
# executable links all modules of its layer and below as whole archives, so
# static initialisers (catalogues, log sources, parameters) always survive and
# the modules of one layer may call each other freely.

set(KT_GEN_DIR ${CMAKE_BINARY_DIR}/gen)
set(KT_CATALOGUE_GEN ${CMAKE_SOURCE_DIR}/tools/gencatalogue.py)

add_library(kt_common INTERFACE)
target_include_directories(kt_common INTERFACE
  ${CMAKE_SOURCE_DIR}/ktcore/base
  ${CMAKE_SOURCE_DIR}/ktcore/libs
  ${CMAKE_SOURCE_DIR}/ktcore/uilibs
  ${CMAKE_SOURCE_DIR}/libs
  ${CMAKE_SOURCE_DIR}/apps
  ${CMAKE_SOURCE_DIR}/platform/include
  ${KT_GEN_DIR}/include)
target_compile_options(kt_common INTERFACE -Wall -Wextra)
target_compile_definitions(kt_common INTERFACE
  KT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KT_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(kt_common INTERFACE Threads::Threads ${CMAKE_DL_LIBS})
if(KT_SANITIZE)
  # GCC's flow analysis reports false "maybe uninitialized" inside the standard
  # library under the sanitizers' instrumentation.
  target_compile_options(kt_common INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -Wno-maybe-uninitialized)
  target_link_options(kt_common INTERFACE -fsanitize=address,undefined)
endif()

# Catalogue tables (*.strings) become generated sources of their module.
function(kt_catalogue_sources module out_var)
  file(GLOB tables CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.strings)
  set(generated "")
  foreach(table IN LISTS tables)
    get_filename_component(stem ${table} NAME_WE)
    set(cpp ${KT_GEN_DIR}/${module}/${stem}.cpp)
    set(hdr ${KT_GEN_DIR}/include/${module}/${stem}.h)
    add_custom_command(OUTPUT ${cpp} ${hdr}
      COMMAND Python3::Interpreter ${KT_CATALOGUE_GEN} ${table} ${cpp} ${hdr}
      DEPENDS ${table} ${KT_CATALOGUE_GEN}
      COMMENT "Generating catalogue ${module}/${stem}")
    list(APPEND generated ${cpp} ${hdr})
  endforeach()
  set(${out_var} ${generated} PARENT_SCOPE)
endfunction()

# kt_module(<name> [LIBS <system libraries>...])
# Sources: *.cpp and unix/*.cpp, Objective-C++ in mac/*.mm, catalogue tables *.strings.
function(kt_module name)
  cmake_parse_arguments(M "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/*.c
    ${CMAKE_CURRENT_SOURCE_DIR}/unix/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/mac/*.mm
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*.mm)
  kt_catalogue_sources(${name} gen)
  if(NOT srcs AND NOT gen)
    return()
  endif()
  add_library(${name} STATIC ${srcs} ${gen})
  target_link_libraries(${name} PUBLIC kt_common ${M_LIBS})
  set_property(GLOBAL APPEND PROPERTY KT_MODULES ${name})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    kt_test(${name}_tests ${name})
  endif()
endfunction()

# kt_test(<target> <module>): tests/*.cpp (and tests/*.mm) of the current module.
function(kt_test target module)
  file(GLOB tsrcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.mm)
  if(NOT tsrcs)
    return()
  endif()
  add_executable(${target} ${tsrcs})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock kt_common)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp
     AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.mm)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  set_property(GLOBAL APPEND PROPERTY KT_EXECUTABLES "${target}:${module}")
  # The tests run from a scratch HOME so that nothing touches the real one.
  add_test(NAME ${module} COMMAND ${CMAKE_SOURCE_DIR}/scripts/run-isolated.sh $<TARGET_FILE:${target}>)
  set_tests_properties(${module} PROPERTIES TIMEOUT 600)
endfunction()

# kt_executable(<target> <module>): links the modules up to <module> into an executable
# made elsewhere (the application, tools, benchmarks).
function(kt_link_modules target module)
  set_property(GLOBAL APPEND PROPERTY KT_EXECUTABLES "${target}:${module}")
endfunction()

# Called once at the end of the top-level list: every executable gets, as whole
# archives, all modules up to and including its own, and at least the whole
# platform base.
function(kt_finish_links)
  get_property(modules GLOBAL PROPERTY KT_MODULES)
  get_property(execs GLOBAL PROPERTY KT_EXECUTABLES)
  set(base_last -1)
  foreach(b platform plat loc os rdr io ktutil)
    list(FIND modules ${b} i)
    if(i GREATER base_last)
      set(base_last ${i})
    endif()
  endforeach()
  foreach(entry IN LISTS execs)
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 target)
    list(GET parts 1 module)
    list(FIND modules ${module} last)
    if(last LESS base_last)
      set(last ${base_last})
    endif()
    if(last LESS 0)
      continue()
    endif()
    list(SUBLIST modules 0 ${last} linked)
    list(GET modules ${last} top)
    list(APPEND linked ${top})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${linked}>")
  endforeach()
endfunction()
