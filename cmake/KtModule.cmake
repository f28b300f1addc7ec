# One static library per module. A module declares the modules it uses (DEPS);
# its library links them PUBLIC, so it sees their headers and nothing else: its
# include path holds only its own directory and those of its dependencies. The
# modules of the platform base call each other, so their declarations form
# cycles, which static libraries allow.
#
# Every test binary and executable links, as whole archives, exactly the
# transitive closure of the modules it declares, so static initialisers
# (catalogues, log sources, parameters) always survive and no archive of a
# higher layer reaches a lower module's tests.

set(KT_GEN_DIR ${CMAKE_BINARY_DIR}/gen)
set(KT_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)
set(KT_CATALOGUE_GEN ${CMAKE_SOURCE_DIR}/tools/gencatalogue.py)

add_library(kt_common INTERFACE)
target_compile_options(kt_common INTERFACE -Wall -Wextra)
target_compile_definitions(kt_common INTERFACE
  KT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KT_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(kt_common INTERFACE Threads::Threads ${CMAKE_DL_LIBS})
# Relative relocations as a packed bitmap: the loader reads a few KiB instead of
# some 380 KiB of relocation records for the application, which stay resident.
target_link_options(kt_common INTERFACE -Wl,-z,pack-relative-relocs)
# Every module is linked whole, so functions and data that nothing of an
# executable reaches are left out one by one: the application's code is about a
# fifth smaller, and all of it is resident.
target_compile_options(kt_common INTERFACE -ffunction-sections -fdata-sections)
target_link_options(kt_common INTERFACE -Wl,--gc-sections)
if(KT_SANITIZE STREQUAL "thread")
  # Races between our own threads. GNUstep and the system libraries are not
  # built with it: the lock orders they keep among themselves are dropped from
  # the reports by scripts/tsan-reports.py, which run-isolated.sh runs.
  target_compile_options(kt_common INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kt_common INTERFACE -fsanitize=thread)
elseif(KT_SANITIZE)
  # GCC's flow analysis reports false "maybe uninitialized" inside the standard
  # library under the sanitizers' instrumentation.
  target_compile_options(kt_common INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -Wno-maybe-uninitialized)
  target_link_options(kt_common INTERFACE -fsanitize=address,undefined)
endif()

# kt_include_root(<target> <scope> <name> <directory>): <target>'s users include
# "<name>/..." from <directory>, through a directory that holds only that link.
function(kt_include_root target scope name directory)
  set(root ${KT_INCLUDE_DIR}/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${directory} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Catalogue tables (*.strings) become generated sources of their module; the
# headers are visible to the module and its users only.
function(kt_catalogue_sources module out_var)
  file(GLOB tables CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.strings)
  set(generated "")
  foreach(table IN LISTS tables)
    get_filename_component(stem ${table} NAME_WE)
    set(cpp ${KT_GEN_DIR}/${module}/${stem}.cpp)
    set(hdr ${KT_GEN_DIR}/${module}/include/${module}/${stem}.h)
    add_custom_command(OUTPUT ${cpp} ${hdr}
      COMMAND Python3::Interpreter ${KT_CATALOGUE_GEN} ${table} ${cpp} ${hdr}
      DEPENDS ${table} ${KT_CATALOGUE_GEN}
      COMMENT "Generating catalogue ${module}/${stem}")
    list(APPEND generated ${cpp} ${hdr})
  endforeach()
  set(${out_var} ${generated} PARENT_SCOPE)
endfunction()

# kt_objc_unit(<module> <sources var>): the module's Objective-C++ sources are
# compiled as one unit that includes them all. The GNU runtime's cost of
# loading a unit grows with every class already loaded (it walks the whole
# class table and registers the unit's selectors one by one), so each unit of
# ours costs some 100,000 instructions at start-up, whatever it holds; one per
# module instead of one per file. So a module's .mm files share one scope
# (CONVENTIONS.md has the rules); the objc_units_alone test compiles each alone.
# With KT_OBJC_ONE_UNIT off each file is a unit of its own.
function(kt_objc_unit module srcs_var)
  if(NOT KT_OBJC_ONE_UNIT)
    return()
  endif()
  set(objc ${${srcs_var}})
  list(FILTER objc INCLUDE REGEX "\\.mm$")
  list(LENGTH objc count)
  if(count LESS 2)
    return()
  endif()
  set(others ${${srcs_var}})
  list(FILTER others EXCLUDE REGEX "\\.mm$")
  list(SORT objc)
  set(text "// Generated: the module's Objective-C++ sources as one unit.\n")
  foreach(src IN LISTS objc)
    string(APPEND text "#include \"${src}\"\n")
  endforeach()
  set(unit ${KT_GEN_DIR}/${module}/${module}_objc.mm)
  file(WRITE ${unit}.new "${text}")
  configure_file(${unit}.new ${unit} COPYONLY)
  set(${srcs_var} ${others} ${unit} PARENT_SCOPE)
endfunction()

# kt_module(<name> [DEPS <modules it uses>...] [TEST_DEPS <modules only its tests
#           use>...] [TEST_GROUPS <name>=<filter>...] [LIBS <system libraries>...]
#           [INCLUDE_DIR <dir>])
# Sources: *.cpp and unix/*.cpp, Objective-C++ in mac/*.mm, catalogue tables
# *.strings. Its users include "<name>/..." from the module's directory, or the
# headers under INCLUDE_DIR as they lie there. TEST_GROUPS split its test binary
# into several CTest entries (kt_add_test). A module without sources yet is an
# interface library that passes its DEPS on.
function(kt_module name)
  cmake_parse_arguments(M "" "INCLUDE_DIR" "DEPS;TEST_DEPS;TEST_GROUPS;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/*.c
    ${CMAKE_CURRENT_SOURCE_DIR}/unix/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/mac/*.mm
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*.mm)
  kt_catalogue_sources(${name} gen)
  set_property(GLOBAL APPEND PROPERTY KT_MODULES ${name})
  set_property(GLOBAL PROPERTY KT_DEPS_${name} ${M_DEPS})
  if(NOT srcs AND NOT gen)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE kt_common ${M_DEPS} ${M_LIBS})
    return()
  endif()
  kt_objc_unit(${name} srcs)
  set_property(GLOBAL APPEND PROPERTY KT_ARCHIVES ${name})
  add_library(${name} STATIC ${srcs} ${gen})
  target_link_libraries(${name} PUBLIC kt_common ${M_DEPS} ${M_LIBS})
  if(M_INCLUDE_DIR)
    target_include_directories(${name} PUBLIC ${M_INCLUDE_DIR})
  else()
    kt_include_root(${name} PUBLIC ${name} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(gen)
    target_include_directories(${name} PUBLIC ${KT_GEN_DIR}/${name}/include)
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    kt_test(${name}_tests ${name} DEPS ${M_TEST_DEPS} GROUPS ${M_TEST_GROUPS})
  endif()
endfunction()

# kt_test(<target> <module> [DEPS <modules only the tests use>...] [GROUPS
# <name>=<filter>...]): tests/*.cpp (and tests/*.mm) of the current module, with
# the shared test support, registered as CTest entries by kt_add_test.
function(kt_test target module)
  cmake_parse_arguments(T "" "" "DEPS;GROUPS" ${ARGN})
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
  kt_link_modules(${target} ${module} ${T_DEPS})
  kt_link_testing(${target})
  kt_add_test(${module} ${target} GROUPS ${T_GROUPS})
endfunction()

# kt_add_test(<test> <target> [GROUPS <name>=<filter>...]): the GoogleTest binary
# <target> as CTest entry <test>, run from a scratch HOME (run-isolated.sh) so
# that nothing touches the real one. A binary that runs long is split so that
# CTest runs its parts side by side: each group is entry <test>.<name> with its
# filter (positive patterns only), and <test>.others runs every case that no
# group names, so that a case added later is never left out. The entries' names
# are the target's KT_TESTS, for the properties set after.
function(kt_add_test test target)
  cmake_parse_arguments(T "" "" "GROUPS" ${ARGN})
  set(command ${CMAKE_SOURCE_DIR}/scripts/run-isolated.sh $<TARGET_FILE:${target}>)
  if(NOT T_GROUPS)
    add_test(NAME ${test} COMMAND ${command})
    set(tests ${test})
  else()
    set(tests "")
    set(named "")
    foreach(group IN LISTS T_GROUPS)
      if(NOT group MATCHES "^([A-Za-z0-9_]+)=([^-].*)$")
        message(FATAL_ERROR "kt_add_test(${test}): a group is <name>=<positive filter>: ${group}")
      endif()
      add_test(NAME ${test}.${CMAKE_MATCH_1} COMMAND ${command} --gtest_filter=${CMAKE_MATCH_2})
      list(APPEND tests ${test}.${CMAKE_MATCH_1})
      list(APPEND named ${CMAKE_MATCH_2})
    endforeach()
    list(JOIN named ":" named)
    add_test(NAME ${test}.others COMMAND ${command} --gtest_filter=-${named})
    list(APPEND tests ${test}.others)
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT 600)
  set_property(TARGET ${target} APPEND PROPERTY KT_TESTS ${tests})
endfunction()

# kt_link_testing(<target>): the shared test support (scratch directories, log
# capture, the LeakSanitizer suppressions). Other test libraries (the GUI
# harness) link kt_testing plainly too.
function(kt_link_testing target)
  target_link_libraries(${target} PRIVATE kt_testing)
endfunction()

# kt_link_modules(<target> <modules>...): an executable (a module's tests, the
# application, tools, benchmarks) uses these modules; it sees their headers and
# links the closure of their DEPS as whole archives (done by kt_finish_links).
function(kt_link_modules target)
  string(REPLACE ";" "," mods "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY KT_EXECUTABLES "${target}:${mods}")
endfunction()

# kt_module_closure(<out_var> <modules>...): the modules and everything they
# declare, directly or not.
function(kt_module_closure out_var)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(m IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${m})
    get_property(deps GLOBAL PROPERTY KT_DEPS_${m})
    list(APPEND todo ${deps})
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level list, when every module's DEPS are
# known: each executable gets the archives of its closure, once each. They are
# named by file, so that the same libraries reached through the modules' own
# PUBLIC links (which give the headers and order the build) are not a second,
# conflicting use; and they come first of all libraries, so that no plain archive
# before them (a test library's own module links) has already pulled a member
# that the whole archive would define again.
function(kt_finish_links)
  get_property(modules GLOBAL PROPERTY KT_MODULES)
  get_property(archives GLOBAL PROPERTY KT_ARCHIVES)
  get_property(execs GLOBAL PROPERTY KT_EXECUTABLES)
  foreach(m IN LISTS modules)
    get_property(deps GLOBAL PROPERTY KT_DEPS_${m})
    foreach(d IN LISTS deps)
      if(NOT d IN_LIST modules)
        message(FATAL_ERROR "module ${m} declares ${d}, which is no module")
      endif()
    endforeach()
  endforeach()
  foreach(entry IN LISTS execs)
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 target)
    list(GET parts 1 mods)
    string(REPLACE "," ";" mods "${mods}")
    foreach(m IN LISTS mods)
      if(NOT m IN_LIST modules)
        message(FATAL_ERROR "${target} uses ${m}, which is no module")
      endif()
    endforeach()
    kt_module_closure(closure ${mods})
    set(files "")
    foreach(m IN LISTS closure)
      if(m IN_LIST archives)
        list(APPEND files $<TARGET_FILE:${m}>)
      endif()
    endforeach()
    # Ahead of every other library, test libraries that link modules included.
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(NOT libs)
      set(libs "")
    endif()
    if(files)
      string(REPLACE ";" "," files "${files}")
      list(PREPEND libs "$<LINK_LIBRARY:WHOLE_ARCHIVE,${files}>")
      # Then the shared libraries that most look-ups end in (see KtObjc.cmake).
      list(INSERT libs 1 ${KT_FIRST_SEARCHED_LIBS})
    endif()
    set_property(TARGET ${target} PROPERTY LINK_LIBRARIES ${libs})
    target_link_libraries(${target} PRIVATE ${mods})
  endforeach()
endfunction()
