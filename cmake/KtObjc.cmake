# Objective-C++ (.mm) is compiled by g++ with GNUstep's flags; the GNU runtime has
# no ARC, blocks or @autoreleasepool, so nothing here asks for them.
find_program(GNUSTEP_CONFIG gnustep-config REQUIRED)
enable_language(OBJCXX)

execute_process(COMMAND ${GNUSTEP_CONFIG} --objc-flags
  OUTPUT_VARIABLE _gs_objc_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${GNUSTEP_CONFIG} --base-libs
  OUTPUT_VARIABLE _gs_base_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${GNUSTEP_CONFIG} --gui-libs
  OUTPUT_VARIABLE _gs_gui_libs OUTPUT_STRIP_TRAILING_WHITESPACE)

separate_arguments(_gs_objc_flags UNIX_COMMAND "${_gs_objc_flags}")
separate_arguments(_gs_base_libs UNIX_COMMAND "${_gs_base_libs}")
separate_arguments(_gs_gui_libs UNIX_COMMAND "${_gs_gui_libs}")

# Keep the defines and include paths; drop dependency-file, optimisation and
# warning switches that the build sets itself.
set(_gs_compile "")
foreach(f IN LISTS _gs_objc_flags)
  if(NOT f MATCHES "^-(MMD|MP|O[0-9s]?|g|Wall|I\\.|fPIC)$")
    list(APPEND _gs_compile ${f})
  endif()
endforeach()

add_library(kt_gnustep_base INTERFACE)
target_compile_options(kt_gnustep_base INTERFACE
  $<$<COMPILE_LANGUAGE:OBJCXX>:${_gs_compile} -Wno-subobject-linkage -Wno-unused-parameter>)
target_link_options(kt_gnustep_base INTERFACE ${_gs_base_libs})

add_library(kt_gnustep_gui INTERFACE)
target_link_libraries(kt_gnustep_gui INTERFACE kt_gnustep_base)
target_link_options(kt_gnustep_gui INTERFACE ${_gs_gui_libs})
