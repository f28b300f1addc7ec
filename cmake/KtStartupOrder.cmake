# kt_startup_order(<list> <target>...)
# Links each <target> with the functions named in <list> (one mangled name a line,
# written by tools/startuporder/genstartuporder.py from a run of the program) first
# in its text, side by side: the kernel maps a file's pages around every page a
# process touches, so the start-up's code, spread over the whole text, would make
# nearly all of it resident. The catalogues' texts of each language but English
# lie together after the other constants likewise (tools/gencatalogue.py). Needs
# -ffunction-sections (kt_common) and GNU ld.
# Valgrind names only the functions of the .text section, so the list is made anew
# from a program linked without the order (scripts/startup-list.sh), and a build
# with the option off links none in it.
option(KT_STARTUP_ORDER "Link the start-up's functions first in the text" ON)
set(KT_STARTUP_ORDER_TOOL ${CMAKE_CURRENT_LIST_DIR}/../tools/startuporder/genstartuporder.py)
function(kt_startup_order list)
  if(NOT KT_STARTUP_ORDER)
    return()
  endif()
  get_filename_component(name ${list} NAME_WE)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.ld)
  add_custom_command(OUTPUT ${script}
    COMMAND ${Python3_EXECUTABLE} ${KT_STARTUP_ORDER_TOOL} script ${list} ${script}
    DEPENDS ${list} ${KT_STARTUP_ORDER_TOOL}
    COMMENT "Writing the start-up's function order ${name}.ld"
    VERBATIM)
  add_custom_target(${name}_order DEPENDS ${script})
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} ${name}_order)
    target_link_options(${target} PRIVATE -Wl,-T,${script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  endforeach()
endfunction()
