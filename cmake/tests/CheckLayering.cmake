# Configures the fixture tree once per case and checks that the layering check lets the allowed
# links and includes pass and stops every forbidden one with a message naming it. The include
# cases plant one file into a copy of the tree.
#   cmake -DQM_SOURCE_DIR=<top> -DWORK_DIR=<scratch folder> -P CheckLayering.cmake
cmake_minimum_required(VERSION 3.25)

set(libraries Base Low Layered Render Print Widgets Shell Help)
# case name | the library | what it links besides its own | what the failure says (empty: passes)
set(cases
    "allowed|Shell|Render|"
    "component links a module|Low|Render|Low \\(components/Low\\) links the module Render \\(modules/rd\\): a component never links a module"
    "platform layer links a component|Base|Low|Base \\(platform/Base\\) links the component Low"
    "component links Qt|Low|Qt6::Widgets|Low \\(components/Low\\) links Qt6::Widgets: only the modules in QM_QT_MODULES \\(widgets, ui\\) may link Qt"
    "module outside the list links Qt|Render|Qt6::Widgets|Render \\(modules/rd\\) links Qt6::Widgets"
    "module outside the list links Qt through the widgets|Print|Widgets|Print \\(modules/pr\\) links Qt6::Widgets"
    "platform test reaches a component through a test helper|Help|Low|BaseTests \\(platform/Base\\) links the component Low")

# case name | the file planted, below the tree's top | what it includes | what the failure says
set(include_cases
    "downward include|components/Layered/Top/Planted.cpp|Layered/Bottom/Bottom.h|"
    "include within a sub-folder|components/Layered/Bottom/Planted.h|Layered/Bottom/Bottom.h|"
    "upward include in a test|components/Layered/Bottom/tests/PlantedTest.cpp|Layered/Top/Top.h|"
    "the chief header gathers every sub-folder|components/Layered/Layered.h|Layered/Top/Top.h|"
    "upward include|components/Layered/Bottom/Planted.cpp|Layered/Top/Top.h|components/Layered/Bottom/Planted.cpp includes \"Layered/Top/Top.h\": Bottom may not include Top, which stands above it \\(Layered sub-folders, lowest first: Bottom Top\\)"
    "upward include in a header|components/Layered/Bottom/Planted.h|Layered/Top/Top.h|components/Layered/Bottom/Planted.h includes \"Layered/Top/Top.h\": Bottom may not include Top"
    "base includes a sub-folder|components/Layered/LayeredError.h|Layered/Bottom/Bottom.h|components/Layered/LayeredError.h includes \"Layered/Bottom/Bottom.h\": the base may not include Bottom"
    "include of a folder outside the order|components/Layered/Top/Planted.cpp|Layered/Side/Side.h|components/Layered/Top/Planted.cpp includes \"Layered/Side/Side.h\": Side is no sub-folder of Layered"
    "user interface: the frame includes a view|modules/ui/frame/Planted.cpp|ui/views/PageView.h|"
    "user interface: a view includes the main frame|modules/ui/views/Planted.cpp|ui/frame/MainFrame.h|modules/ui/views/Planted.cpp includes \"ui/frame/MainFrame.h\": views may not include frame, which stands above it \\(ui sub-folders, lowest first: views frame\\)")

set(failures "")
# Judges the outcome of one configuration (result, output) against the failure the case
# expects (empty: it passes).
macro(qm_judge name)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "${name}: refused\n${output}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${name}: accepted")
  elseif(NOT output MATCHES "${expected}")
    list(APPEND failures "${name}: the message does not name the breach\n${output}")
  endif()
endmacro()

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
  qm_judge("${name}")
endforeach()

set(tree ${WORK_DIR}/planted-tree)
foreach(case IN LISTS include_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 planted)
  list(GET fields 2 included)
  list(GET fields 3 expected)
  file(REMOVE_RECURSE ${tree})
  file(COPY ${QM_SOURCE_DIR}/cmake/tests/layering/ DESTINATION ${tree})
  file(WRITE ${tree}/${planted} "#include \"${included}\"\n")
  set(arguments "")
  foreach(each IN LISTS libraries)
    list(APPEND arguments "-D${each}_LINKS=")
  endforeach()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${WORK_DIR}/planted-build -G Ninja
            -DQM_SOURCE_DIR=${QM_SOURCE_DIR} ${arguments}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  qm_judge("${name}")
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
