# kt_bundle(<target> [NAME <name>] [IDENTIFIER <id>] [OUTPUT_DIRECTORY <dir>]
#           [RESOURCES <file>...])
# Builds the executable <target> as an application wrapper: <dir>/<name>.app/<name>
# beside <name>.app/Resources/, which holds Info-gnustep.plist and a copy of each
# resource. GNUstep then resolves [NSBundle mainBundle], its resource path and
# identifier as on macOS; a plain executable gets a resource path that does not
# exist. The wrapper's path is the target property KT_BUNDLE_DIR.
function(kt_bundle target)
  cmake_parse_arguments(B "" "NAME;IDENTIFIER;OUTPUT_DIRECTORY" "RESOURCES" ${ARGN})
  if(NOT B_NAME)
    set(B_NAME ${target})
  endif()
  if(NOT B_IDENTIFIER)
    set(B_IDENTIFIER "com.corvane.${B_NAME}")
  endif()
  if(NOT B_OUTPUT_DIRECTORY)
    set(B_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(app ${B_OUTPUT_DIRECTORY}/${B_NAME}.app)
  set(res ${app}/Resources)

  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${B_NAME}
    RUNTIME_OUTPUT_DIRECTORY ${app}
    KT_BUNDLE_DIR ${app})

  file(MAKE_DIRECTORY ${res})
  set(KT_BUNDLE_NAME ${B_NAME})
  set(KT_BUNDLE_IDENTIFIER ${B_IDENTIFIER})
  configure_file(${KT_BUNDLE_PLIST_TEMPLATE} ${res}/Info-gnustep.plist @ONLY)

  set(copies "")
  foreach(r IN LISTS B_RESOURCES)
    get_filename_component(src ${r} ABSOLUTE)
    get_filename_component(leaf ${r} NAME)
    add_custom_command(OUTPUT ${res}/${leaf}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${res}/${leaf}
      DEPENDS ${src}
      COMMENT "Bundle resource ${B_NAME}.app/Resources/${leaf}")
    list(APPEND copies ${res}/${leaf})
  endforeach()
  if(copies)
    add_custom_target(${target}_bundle_resources DEPENDS ${copies})
    add_dependencies(${target} ${target}_bundle_resources)
  endif()
endfunction()

set(KT_BUNDLE_PLIST_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/Info-gnustep.plist.in)
