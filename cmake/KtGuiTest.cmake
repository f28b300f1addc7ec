# GUI test binaries run on an X display of their own: scripts/run-isolated.sh
# starts a private Xvfb for each CTest entry and ends it after (xvfb-start.sh,
# xvfb-stop.sh). A module makes its test binary a GUI one with
# kt_gui_tests(<module>) after its kt_module(...): the binary gets the GUI test
# main of kt_testing_gui (which makes the shell's application object before any
# test) and a display for each of its entries.

# kt_gui_test_properties(<test>...): each <test> runs on a display of its own. The
# pointer, the focus and the key window are the display's state, which tests that
# move the pointer or take the key window would disturb for each other on a shared
# one; on their own displays GUI tests run side by side, and with the others. They
# carry the label gui (the ThreadSanitizer build leaves them out).
function(kt_gui_test_properties)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT KT_PRIVATE_DISPLAY=1)
  set_property(TEST ${ARGN} APPEND PROPERTY LABELS gui)
endfunction()

# kt_gui_tests(<module>): the module's test binary <module>_tests, its entries
# those kt_test registered.
function(kt_gui_tests module)
  set(target ${module}_tests)
  if(NOT TARGET ${target})
    return()
  endif()
  # The GUI main replaces GoogleTest's own.
  get_target_property(libs ${target} LINK_LIBRARIES)
  list(REMOVE_ITEM libs GTest::gtest_main)
  set_property(TARGET ${target} PROPERTY LINK_LIBRARIES ${libs})
  target_link_libraries(${target} PRIVATE kt_testing_gui)
  get_target_property(tests ${target} KT_TESTS)
  kt_gui_test_properties(${tests})
endfunction()
