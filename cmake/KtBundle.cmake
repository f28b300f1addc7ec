# kt_bundle(<target> [NAME <name>] [IDENTIFIER <id>] [OUTPUT_DIRECTORY <dir>]
#           [RESOURCES <file>...])
# Builds the executable <target> as an application wrapper: <dir>/<name>.app/<name>
# beside Info-gnustep.plist and a copy of each resource, at the wrapper's root.
# GNUstep then resolves [NSBundle mainBundle] and its identifier as on macOS, and
# os::getResourcePath answers the root; a plain executable gets a resource path
# that does not exist. The wrapper's path is the target property KT_BUNDLE_DIR.
# When kt_bundle_layout already made the wrapper of <name>, the executable joins it.
function(kt_bundle target)
  cmake_parse_arguments(B "" "NAME;IDENTIFIER;OUTPUT_DIRECTORY" "RESOURCES" ${ARGN})
  if(NOT B_NAME)
    set(B_NAME ${target})
  endif()
  get_property(laidOut GLOBAL PROPERTY KT_BUNDLE_APP_DIR_${B_NAME})
  if(laidOut)
    # kt_bundle_layout already made the wrapper: the executable only joins it.
    if(B_RESOURCES OR B_IDENTIFIER OR B_OUTPUT_DIRECTORY)
      message(FATAL_ERROR "kt_bundle(${target}): ${B_NAME}.app is already laid out by kt_bundle_layout; "
        "give IDENTIFIER, OUTPUT_DIRECTORY and RESOURCES there")
    endif()
    set(KT_BUNDLE_APP_DIR ${laidOut})
  else()
    kt_bundle_layout(${B_NAME} IDENTIFIER "${B_IDENTIFIER}" OUTPUT_DIRECTORY "${B_OUTPUT_DIRECTORY}"
      RESOURCES ${B_RESOURCES})
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${B_NAME}
    RUNTIME_OUTPUT_DIRECTORY ${KT_BUNDLE_APP_DIR}
    KT_BUNDLE_DIR ${KT_BUNDLE_APP_DIR})
  if(TARGET ${B_NAME}_bundle_resources)
    add_dependencies(${target} ${B_NAME}_bundle_resources)
  endif()
endfunction()

# kt_bundle_layout(<name> [IDENTIFIER <id>] [OUTPUT_DIRECTORY <dir>] [RESOURCES <file>...]
#                  [IMAGES <file>...])
# The wrapper without its executable: <dir>/<name>.app/ with Info-gnustep.plist
# and the resources, and the images in its folder ${KT_BUNDLE_IMAGE_DIR}, copied
# by the target <name>_bundle_resources, which is part of every build. No
# Resources/ folder: GNUstep looks each of its own images up in the main bundle,
# in Resources/ and its language folders and then again at the root, so a
# wrapper with one pays for both searches on every image it draws. Sets
# KT_BUNDLE_APP_DIR in the caller's scope. Once per name.
function(kt_bundle_layout name)
  cmake_parse_arguments(B "" "IDENTIFIER;OUTPUT_DIRECTORY" "RESOURCES;IMAGES" ${ARGN})
  get_property(laidOut GLOBAL PROPERTY KT_BUNDLE_APP_DIR_${name})
  if(laidOut)
    message(FATAL_ERROR "kt_bundle_layout(${name}): ${laidOut} is already laid out")
  endif()
  if(NOT B_IDENTIFIER)
    set(B_IDENTIFIER "com.corvane.${name}")
  endif()
  if(NOT B_OUTPUT_DIRECTORY)
    set(B_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(app ${B_OUTPUT_DIRECTORY}/${name}.app)

  # The folder of an older layout would be searched, and found, first.
  file(REMOVE_RECURSE ${app}/Resources)
  file(MAKE_DIRECTORY ${app})
  set(KT_BUNDLE_NAME ${name})
  set(KT_BUNDLE_IDENTIFIER ${B_IDENTIFIER})
  configure_file(${KT_BUNDLE_PLIST_TEMPLATE} ${app}/Info-gnustep.plist @ONLY)

  set(copies "")
  set(images ${app}/${KT_BUNDLE_IMAGE_DIR})
  foreach(r IN LISTS B_RESOURCES B_IMAGES)
    get_filename_component(src ${r} ABSOLUTE)
    get_filename_component(leaf ${r} NAME)
    if(r IN_LIST B_IMAGES)
      set(out ${images}/${leaf})
    else()
      set(out ${app}/${leaf})
    endif()
    file(RELATIVE_PATH shown ${app}/.. ${out})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${out}
      DEPENDS ${src}
      COMMENT "Bundle resource ${shown}")
    list(APPEND copies ${out})
  endforeach()
  if(copies)
    add_custom_target(${name}_bundle_resources ALL DEPENDS ${copies})
  endif()
  set_property(GLOBAL PROPERTY KT_BUNDLE_APP_DIR_${name} ${app})
  set(KT_BUNDLE_APP_DIR ${app} PARENT_SCOPE)
endfunction()

set(KT_BUNDLE_PLIST_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/Info-gnustep.plist.in)
# The folder of a wrapper that holds its images. Kept apart because GNUstep
# looks each of its own images up in the main bundle's resources first,
# comparing the name with every entry there: with the images beside them, each
# of its images would be compared with all of ours.
set(KT_BUNDLE_IMAGE_DIR Images)
