# Configures the fixture tree once per case and checks that the layering check lets the allowed
# links pass and stops every forbidden one with a message naming it.
#   cmake -DQM_SOURCE_DIR=<top> -DWORK_DIR=<scratch folder> -P CheckLayering.cmake
cmake_minimum_required(VERSION 3.25)

set(libraries Base Low Render Print Widgets Shell Help)
# case name | the library | what it links besides its own | what the failure says (empty: passes)
set(cases
    "allowed|Shell|Render|"
    "component links a module|Low|Render|Low \\(components/Low\\) links the module Render \\(modules/rd\\): a component never links a module"
    "platform layer links a component|Base|Low|Base \\(platform/Base\\) links the component Low"
    "component links Qt|Low|Qt6::Widgets|Low \\(components/Low\\) links Qt6::Widgets: only the modules in QM_QT_MODULES \\(widgets, ui\\) may link Qt"
    "module outside the list links Qt|Render|Qt6::Widgets|Render \\(modules/rd\\) links Qt6::Widgets"
    "module outside the list links Qt through the widgets|Print|Widgets|Print \\(modules/pr\\) links Qt6::Widgets"
    "platform test reaches a component through a test helper|Help|Low|BaseTests \\(platform/Base\\) links the component Low")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 library)
  list(GET fields 2 links)
  list(GET fields 3 expected)
  set(arguments "")
  foreach(each IN LISTS libraries)
    if(each STREQUAL library)
      list(APPEND arguments "-D${each}_LINKS=${links}")
    else()
      list(APPEND arguments "-D${each}_LINKS=")
    endif()
  endforeach()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${QM_SOURCE_DIR}/cmake/tests/layering -B ${WORK_DIR} -G Ninja
            -DQM_SOURCE_DIR=${QM_SOURCE_DIR} ${arguments}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "${name}: refused\n${output}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${name}: accepted")
  elseif(NOT output MATCHES "${expected}")
    list(APPEND failures "${name}: the message does not name the breach\n${output}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
