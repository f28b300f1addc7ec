# Objective-C++ (.mm) is compiled by g++ with GNUstep's flags; the GNU runtime has
# no ARC, blocks or @autoreleasepool, so nothing here asks for them.
find_program(GNUSTEP_CONFIG gnustep-config REQUIRED)
# GNUstep's headers here are for GCC's runtime: keep clang from being picked.
if(NOT CMAKE_OBJCXX_COMPILER AND NOT DEFINED ENV{OBJCXX})
  set(CMAKE_OBJCXX_COMPILER ${CMAKE_CXX_COMPILER})
endif()
enable_language(OBJCXX)
# Plain Objective-C only where Objective-C++ cannot do it: a .m frame's @catch
# hands over the thrown object itself.
if(NOT CMAKE_OBJC_COMPILER AND NOT DEFINED ENV{OBJC})
  set(CMAKE_OBJC_COMPILER ${CMAKE_C_COMPILER})
endif()
enable_language(OBJC)

execute_process(COMMAND ${GNUSTEP_CONFIG} --objc-flags
  OUTPUT_VARIABLE _gs_objc_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${GNUSTEP_CONFIG} --base-libs
  OUTPUT_VARIABLE _gs_base_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${GNUSTEP_CONFIG} --gui-libs
  OUTPUT_VARIABLE _gs_gui_libs OUTPUT_STRIP_TRAILING_WHITESPACE)

separate_arguments(_gs_objc_flags UNIX_COMMAND "${_gs_objc_flags}")
separate_arguments(_gs_base_libs UNIX_COMMAND "${_gs_base_libs}")
separate_arguments(_gs_gui_libs UNIX_COMMAND "${_gs_gui_libs}")

# The user's own GNUstep domain lies under the caller's HOME: its headers and
# libraries in every command line made a build configured by another user (sudo,
# CI, a scratch HOME) recompile and relink everything. Nothing of ours is there.
execute_process(COMMAND ${GNUSTEP_CONFIG} --variable=GNUSTEP_USER_HEADERS
  OUTPUT_VARIABLE _gs_user_headers OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${GNUSTEP_CONFIG} --variable=GNUSTEP_USER_LIBRARIES
  OUTPUT_VARIABLE _gs_user_libraries OUTPUT_STRIP_TRAILING_WHITESPACE)
list(REMOVE_ITEM _gs_objc_flags "-I${_gs_user_headers}")
list(REMOVE_ITEM _gs_base_libs "-L${_gs_user_libraries}")
list(REMOVE_ITEM _gs_gui_libs "-L${_gs_user_libraries}")

# Keep the defines and include paths; drop dependency-file, optimisation and
# warning switches that the build sets itself.
set(_gs_compile "")
foreach(f IN LISTS _gs_objc_flags)
  if(f MATCHES "^-I(/.+)$")
    # GNUstep's headers are system headers: their warnings are not ours.
    list(APPEND _gs_compile "-isystem${CMAKE_MATCH_1}")
  elseif(NOT f MATCHES "^-(MMD|MP|O[0-9s]?|g|Wall|I\\.|fPIC)$")
    list(APPEND _gs_compile ${f})
  endif()
endforeach()

add_library(kt_gnustep_base INTERFACE)
target_compile_options(kt_gnustep_base INTERFACE
  $<$<COMPILE_LANGUAGE:OBJCXX>:${_gs_compile} -Wno-subobject-linkage -Wno-unused-parameter>
  $<$<COMPILE_LANGUAGE:OBJC>:${_gs_compile} -Wno-unused-parameter>)
# Libraries (-l) go after the objects that need them; the rest are link options,
# except -rdynamic: nothing looks up our executables' symbols at run time, and
# their exported table (some 380 KiB for the application) is paged in and
# searched by the loader at every start. Backtraces name their frames from the
# static symbol table instead (os/unix/backtrace.cpp).
function(kt_gnustep_link target)
  foreach(f IN LISTS ARGN)
    if(f STREQUAL "-rdynamic")
      continue()
    elseif(f MATCHES "^-l")
      target_link_libraries(${target} INTERFACE ${f})
    else()
      target_link_options(${target} INTERFACE ${f})
    endif()
  endforeach()
endfunction()
kt_gnustep_link(kt_gnustep_base ${_gs_base_libs})

add_library(kt_gnustep_gui INTERFACE)
target_link_libraries(kt_gnustep_gui INTERFACE kt_gnustep_base)
kt_gnustep_link(kt_gnustep_gui ${_gs_gui_libs})

# The libraries that most symbols of every library resolve to, searched first:
# the loader looks each symbol up in the executable's libraries in the order they
# are linked, and our few others (X, images, text) coming first made some 2
# million instructions of failed searches at start-up. As needed, so that an
# executable that uses none of them does not load them. (The driver drops a
# plain -lc given before its own.)
set(KT_FIRST_SEARCHED_LIBS -Wl,--push-state,--as-needed -lgnustep-gui -lgnustep-base -lobjc
  -lstdc++ -lgcc_s -Wl,-lc -Wl,--pop-state)
