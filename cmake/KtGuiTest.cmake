# GUI test binaries run on a private X display that one CTest fixture starts for
# the whole test run and ends after it (scripts/xvfb-start.sh, xvfb-stop.sh).
# A module makes its test binary a GUI one with kt_gui_tests(<module>) after its
# kt_module(...): the binary gets the GUI test main of kt_testing_gui (which makes
# the shell's application object before any test) and needs the display fixture.

set(KT_GUI_DISPLAY_FILE ${CMAKE_BINARY_DIR}/testing/display.env)
set(KT_GUI_FIXTURE kt_gui_display)

# kt_gui_test_properties(<test>): <test> runs on the fixture's display.
function(kt_gui_test_properties test)
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${KT_GUI_FIXTURE})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT KT_DISPLAY_FILE=${KT_GUI_DISPLAY_FILE})
endfunction()

# kt_gui_tests(<module>): the module's test binary <module>_tests, test <module>.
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
  kt_gui_test_properties(${module})
endfunction()

# Called once, by the test-support library: the tests that start and end the display.
function(kt_gui_display_fixture)
  add_test(NAME gui_display_start
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/xvfb-start.sh ${KT_GUI_DISPLAY_FILE})
  add_test(NAME gui_display_stop
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/xvfb-stop.sh ${KT_GUI_DISPLAY_FILE})
  set_tests_properties(gui_display_start PROPERTIES FIXTURES_SETUP ${KT_GUI_FIXTURE} TIMEOUT 60)
  set_tests_properties(gui_display_stop PROPERTIES FIXTURES_CLEANUP ${KT_GUI_FIXTURE} TIMEOUT 60)
endfunction()
