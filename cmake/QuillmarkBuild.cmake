# Shared build settings and the helpers every library folder uses.

add_compile_options(-Wall -Wextra -ffp-contract=off)

find_program(QM_CCACHE ccache)
if(QM_CCACHE)
  # A source compiled with a precompiled header is cached only when the cache is told to ignore
  # the header's own defines and time stamps; told here, so no one's ccache settings change.
  set(qm_ccache_launch env CCACHE_SLOPPINESS=pch_defines,time_macros ${QM_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${qm_ccache_launch})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${qm_ccache_launch})
endif()

if(QM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Code that keeps memory of its own (pools, mapped chunks) or must quiet the leak checker asks
  # this, not the compiler: clang and gcc announce AddressSanitizer differently.
  add_compile_definitions(QM_ADDRESS_SANITIZER=1)
endif()

# mold, or else lld, links the large sanitizer test programs several times faster than the
# system's default linker; the build falls back to that linker where neither is installed.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold QM_HAVE_MOLD)
if(QM_HAVE_MOLD)
  add_link_options(-fuse-ld=mold)
else()
  check_linker_flag(CXX -fuse-ld=lld QM_HAVE_LLD)
  if(QM_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Test programs and fuzz drivers are linked at a fixed address: the sanitizers give every check
# its own static record, and a position-independent program relocates each of them (millions in
# the larger tests) every time it starts, which is every single test.
function(qm_fixed_address_program name)
  target_link_options(${name} PRIVATE -no-pie)
endfunction()

function(qm_add_folder folder)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    add_subdirectory(${folder})
  endif()
endfunction()

option(QM_UNITY_LIBRARIES "Compile the sources of each library in batches" ON)

# qm_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# One library per folder; headers are included by library: "Utility/UT_TypedError.h".
function(qm_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  # As with the tests (QM_UNITY_TESTS below), a library's sources compile together in batches;
  # names in a file's anonymous namespace or declared static must then differ within the library.
  if(QM_UNITY_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # GCC takes a batched file for a header and warns of members whose types are file-local.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  target_include_directories(${name} PUBLIC ${parent})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

option(QM_UNITY_TESTS "Compile the test files of each test program in batches" ON)
# A test program run whole starts once for all its tests: a sanitized program's start costs about
# a tenth of a second, more than most tests take, so the full run registers each program as one
# test. Run by test, CTest's -R picks single tests (Suite.Case) and a failure names its test.
option(QM_TESTS_PER_PROGRAM "Register each test program as one test, not each of its tests" OFF)

# qm_test(<name> SOURCES ... DEPS ... [LABEL <label>]): a GoogleTest executable registered
# with CTest, its tests labelled when a label is given (`ctest -L <label>` runs them alone).
# Test names are discovered when CTest runs, so building never executes a test binary.
function(qm_test name)
  if(NOT QM_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_MAIN;SERIAL" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  qm_fixed_address_program(${name})
  # Most of a test file's build time goes to the framework and library headers every test file
  # reads, so a program's test files compile together in batches. Helpers in a file's anonymous
  # namespace then need names of their own within the program; a file whose helpers clash is
  # kept apart with the source property SKIP_UNITY_BUILD_INCLUSION.
  if(QM_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # GCC takes a batched file for a header and warns of every fixture of its anonymous namespace.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(NOT ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # A test that drives a whole program through timed steps runs alone (SERIAL): beside a full
  # parallel run its steps can miss their time.
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  set(labels "")
  if(ARG_LABEL)
    set(labels LABELS ${ARG_LABEL})
  endif()
  if(QM_TESTS_PER_PROGRAM)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QM_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                                            RUN_SERIAL ${serial} ${labels})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QM_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                                    RUN_SERIAL ${serial} ${labels})
  endif()
endfunction()

option(QM_LIBFUZZER "Link fuzz targets with libFuzzer (clang only)" OFF)

# libFuzzer steers by the coverage of the code under test, so every library is instrumented,
# not only the fuzz drivers; the drivers add the fuzzer's main when they link.
if(QM_LIBFUZZER AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
add_custom_target(fuzz_targets)

# qm_fuzz_target(<name> SOURCES ... DEPS ... CORPUS <folder>): a fuzz target whose source defines
# LLVMFuzzerTestOneInput. Under the test build it runs over its corpus as an ordinary test.
# Without libFuzzer the targets are no programs of their own: the targets whose first DEPS name
# the same library (the library whose readers they try) are linked into one corpus runner,
# corpus_runner_<library>, which is told the target to run (`corpus_runner_Book book_fuzz
# <files or folders>`); each target keeps its own test of its corpus.
function(qm_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(QM_LIBFUZZER AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${ARG_SOURCES})
    qm_fixed_address_program(${name})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_compile_definitions(${name} PRIVATE LLVMFuzzerTestOneInput=qm_fuzz_${name})
    list(GET ARG_DEPS 0 library)
    set_property(GLOBAL APPEND PROPERTY QM_FUZZ_LIBRARIES ${library})
    set_property(GLOBAL APPEND PROPERTY QM_FUZZ_TARGETS_${library} ${name})
    set_property(GLOBAL APPEND PROPERTY QM_FUZZ_DEPS_${library} ${ARG_DEPS})
    if(QM_TESTS)
      add_test(NAME ${name}.corpus
               COMMAND $<TARGET_FILE:corpus_runner_${library}> ${name} ${ARG_CORPUS})
    endif()
  endif()
  # Drivers of one family share small headers kept beside them in tools/fuzz.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tools/fuzz)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  add_dependencies(fuzz_targets ${name})
endfunction()

# The corpus runners of the fuzz targets, once every target is added (from tools/fuzz).
function(qm_fuzz_corpus_runners)
  get_property(libraries GLOBAL PROPERTY QM_FUZZ_LIBRARIES)
  list(REMOVE_DUPLICATES libraries)
  foreach(library IN LISTS libraries)
    get_property(targets GLOBAL PROPERTY QM_FUZZ_TARGETS_${library})
    get_property(deps GLOBAL PROPERTY QM_FUZZ_DEPS_${library})
    list(REMOVE_DUPLICATES deps)
    set(declarations "")
    set(entries "")
    foreach(target IN LISTS targets)
      string(APPEND declarations
             "extern \"C\" int qm_fuzz_${target}(const uint8_t* data, size_t size);\n")
      string(APPEND entries "    {\"${target}\", qm_fuzz_${target}}, \\\n")
    endforeach()
    set(runner corpus_runner_${library})
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${runner}_entries)
    file(CONFIGURE OUTPUT ${folder}/FuzzEntries.h CONTENT
         "// The fuzz targets of ${runner}, written when the build is configured.\n\
#include <cstddef>\n#include <cstdint>\n\n${declarations}\n\
#define QM_FUZZ_ENTRIES \\\n${entries}\n")
    add_executable(${runner} ${PROJECT_SOURCE_DIR}/tools/fuzz/CorpusRunner.cpp)
    qm_fixed_address_program(${runner})
    target_include_directories(${runner} PRIVATE ${folder})
    target_link_libraries(${runner} PRIVATE ${targets} ${deps})
    add_dependencies(fuzz_targets ${runner})
  endforeach()
endfunction()

# Precompiled headers. Most of a source's build time goes to the headers every source reads again:
# Qt's widgets, GoogleTest, the book model's common headers and the standard library. After every
# folder is added (qm_precompile_headers from the top CMakeLists), each library and program of
# ours is given the family of headers that fits what it links. A family's headers are compiled
# once, in a small library of their own that links the same, and every target of the family
# reuses that file, as all share the same compiler flags. The fuzz build leaves them out:
# libFuzzer's instrumentation is chosen per target there.
option(QM_PRECOMPILED_HEADERS "Precompile the headers most sources read" ON)

set(QM_PCH_STANDARD
    <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view>
    <unordered_map> <utility> <variant> <vector>)
set(QM_PCH_QT
    <QApplication> <QButtonGroup> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
    <QGuiApplication> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMainWindow>
    <QMimeData> <QMouseEvent> <QPainter> <QPushButton> <QRadioButton> <QScreen> <QScrollBar>
    <QString> <QTimer> <QVBoxLayout> <QWidget>)
set(QM_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(QM_PCH_BOOK
    <Utility/UT_StreamHelpers.h> <Collections/BinaryStream.h> <Graphic/PageRenderer.h>
    <Style/Style.h> <Text/Text.h> <Book/BookError.h> <Book/BookStreamStatus.h>
    <Book/Items/PageItem.h>)

# The family of precompiled headers for a target (qt, book, standard, each with _test for a test
# program), empty for one that takes none: one with compiler options of its own, which a shared
# header file would not match, and one that links Qt without its widgets (compiled as
# position-independent code).
function(qm_header_family target out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  if(imported OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
  if(options MATCHES "-fno-sanitize=" OR pic)
    return()
  endif()
  qm_usage_closure(${target} linked)
  if("Qt6::Widgets" IN_LIST linked)
    set(family "qt")
  elseif(linked MATCHES "(^|;)Qt6::")
    return()
  elseif(target STREQUAL "Book" OR "Book" IN_LIST linked)
    set(family "book")
  else()
    set(family "standard")
  endif()
  if("GTest::gtest" IN_LIST linked OR "GTest::gmock" IN_LIST linked)
    set(family "${family}_test")
  endif()
  set(${out} ${family} PARENT_SCOPE)
endfunction()

# The libraries whose headers a target's sources may include: those it links and those they link
# publicly, not those they link for their own code alone.
function(qm_usage_closure target out)
  get_target_property(pending ${target} LINK_LIBRARIES)
  qm_link_names("${pending}" pending)
  set(seen "")
  list(LENGTH pending left)
  while(left GREATER 0)
    list(POP_FRONT pending current)
    list(LENGTH pending left)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    set(public "")
    foreach(item IN LISTS interface)
      if(NOT item MATCHES "^\\$<LINK_ONLY:")
        list(APPEND public ${item})
      endif()
    endforeach()
    qm_link_names("${public}" names)
    list(APPEND pending ${names})
    list(LENGTH pending left)
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The library that holds the precompiled headers of a family.
function(qm_header_family_library family)
  set(headers ${QM_PCH_STANDARD})
  set(deps "")
  if(family MATCHES "^qt")
    list(APPEND headers ${QM_PCH_QT})
    list(APPEND deps Qt6::Widgets)
    # Qt's targets are known only in the folders that look for them.
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
  endif()
  if(family MATCHES "^book")
    list(APPEND headers ${QM_PCH_BOOK})
    list(APPEND deps Book)
  endif()
  if(family MATCHES "_test$")
    list(APPEND headers ${QM_PCH_TEST})
    list(APPEND deps GTest::gtest GTest::gmock)
  endif()
  set(source ${CMAKE_BINARY_DIR}/qm_pch_${family}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled headers of the ${family} family.\n")
  add_library(qm_pch_${family} STATIC ${source})
  target_link_libraries(qm_pch_${family} PRIVATE ${deps})
  target_precompile_headers(qm_pch_${family} PRIVATE ${headers})
endfunction()

function(qm_precompile_headers)
  if(NOT QM_PRECOMPILED_HEADERS OR QM_LIBFUZZER)
    return()
  endif()
  qm_folders_below(${PROJECT_SOURCE_DIR} folders)
  set(families "")
  foreach(dir IN LISTS folders)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      qm_header_family(${target} family)
      if(family STREQUAL "")
        continue()
      endif()
      if(NOT family IN_LIST families)
        list(APPEND families ${family})
        qm_header_family_library(${family})
      endif()
      target_precompile_headers(${target} REUSE_FROM qm_pch_${family})
      # GCC names the precompiled file in its preprocessed text, which is how ccache finds it.
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
    endforeach()
  endforeach()
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt (tools, fuzz targets,
# benchmarks: each subfolder is independent of the others).
function(qm_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Layering, checked once every folder is added (qm_check_layering from the top CMakeLists):
# a platform layer links system libraries only, a component never links a module, and Qt is
# linked only by the modules named in QM_QT_MODULES. Links are followed through our own
# libraries, so a library that reaches a forbidden one through another breaks the rule too.

# The layer of a source folder (platform, component or module) and the name of its top folder;
# both empty for tools, benchmarks and the top.
function(qm_layer_of dir out_layer out_folder)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  set(layer "")
  set(folder "")
  if(rel MATCHES "^(platform|components|modules)/([^/]+)")
    set(folder ${CMAKE_MATCH_2})
    set(layer ${CMAKE_MATCH_1})
    string(REGEX REPLACE "s$" "" layer ${layer})
  endif()
  set(${out_layer} ${layer} PARENT_SCOPE)
  set(${out_folder} ${folder} PARENT_SCOPE)
endfunction()

# The names a link list holds: LINK_ONLY wrappers removed, directory markers, other generator
# expressions and the NOTFOUND of a property never set (an executable's interface) dropped.
function(qm_link_names list out)
  set(names "")
  foreach(item IN LISTS list)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item STREQUAL "" OR item MATCHES "^::@" OR item MATCHES "\\$<" OR item MATCHES "NOTFOUND$")
      continue()
    endif()
    list(APPEND names ${item})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Everything a target links, directly or through the libraries of this project it links.
function(qm_link_closure target out)
  set(seen "")
  set(pending ${target})
  # Counted, not tested for truth: a list whose last name ends in NOTFOUND reads as false.
  list(LENGTH pending left)
  while(left GREATER 0)
    list(POP_FRONT pending current)
    list(LENGTH pending left)
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(direct ${current} LINK_LIBRARIES)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    qm_link_names("${direct};${interface}" names)
    foreach(name IN LISTS names)
      if(NOT name IN_LIST seen AND NOT name STREQUAL target)
        list(APPEND seen ${name})
        list(APPEND pending ${name})
      endif()
    endforeach()
    list(LENGTH pending left)
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The breaches of one target, appended to the list named by `out`.
function(qm_layering_breaches target dir out)
  set(breaches "${${out}}")
  qm_layer_of(${dir} layer folder)
  file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${dir})
  qm_link_closure(${target} linked)
  list(JOIN QM_QT_MODULES ", " qtModules)
  foreach(name IN LISTS linked)
    if(name MATCHES "^Qt[0-9]*::|(^|/|-l)(lib)?Qt[0-9]+[A-Z]")
      if(NOT (layer STREQUAL "module" AND folder IN_LIST QM_QT_MODULES))
        list(APPEND breaches
             "${target} (${where}) links ${name}: only the modules in QM_QT_MODULES (${qtModules}) may link Qt")
      endif()
      continue()
    endif()
    if(NOT TARGET ${name})
      continue()
    endif()
    get_target_property(imported ${name} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(linkedDir ${name} SOURCE_DIR)
    qm_layer_of(${linkedDir} linkedLayer linkedFolder)
    file(RELATIVE_PATH linkedWhere ${PROJECT_SOURCE_DIR} ${linkedDir})
    if(layer STREQUAL "component" AND linkedLayer STREQUAL "module")
      list(APPEND breaches
           "${target} (${where}) links the module ${name} (${linkedWhere}): a component never links a module")
    elseif(layer STREQUAL "platform" AND linkedLayer MATCHES "^(component|module)$")
      list(APPEND breaches
           "${target} (${where}) links the ${linkedLayer} ${name} (${linkedWhere}): a platform layer links system libraries only")
    endif()
  endforeach()
  set(${out} "${breaches}" PARENT_SCOPE)
endfunction()

# A library kept in sub-folders by concern names them, lowest first, with qm_subfolder_order in
# its own CMakeLists. Its sources outside the tests folders then include only from their own
# sub-folder or a lower one (`#include "<Library>/<Sub>/..."`); a lower one reaches a higher one
# through interfaces it owns, forward declarations or hooks the higher one installs. The files
# at the library's top are its base, below every sub-folder, and include from none, except the
# chief header (named like the folder), which gathers the library's headers for its users.
# Tests link the whole library and may include any sub-folder.
function(qm_subfolder_order)
  set_property(DIRECTORY PROPERTY QM_SUBFOLDER_ORDER ${ARGN})
endfunction()

# The sub-folder breaches of the library in `dir`, appended to the list named by `out`.
function(qm_subfolder_breaches dir out)
  get_property(order DIRECTORY ${dir} PROPERTY QM_SUBFOLDER_ORDER)
  if(NOT order)
    return()
  endif()
  set(breaches "${${out}}")
  get_filename_component(library ${dir} NAME)
  list(JOIN order " " orderText)
  foreach(sub IN ITEMS . ${order})
    if(sub STREQUAL ".")
      file(GLOB files ${dir}/*.h ${dir}/*.cpp)
      set(level -1)
      set(what "the base")
    else()
      file(GLOB files ${dir}/${sub}/*.h ${dir}/${sub}/*.cpp)
      list(FIND order ${sub} level)
      set(what ${sub})
    endif()
    list(SORT files)
    foreach(file IN LISTS files)
      get_filename_component(name ${file} NAME)
      if(sub STREQUAL "." AND name STREQUAL "${library}.h")
        continue()
      endif()
      file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${file})
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${library}/[^/\"]+/")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
        string(REGEX REPLACE "^${library}/([^/]+)/.*$" "\\1" target "${included}")
        list(FIND order ${target} targetLevel)
        if(targetLevel LESS 0)
          list(APPEND breaches
               "${where} includes \"${included}\": ${target} is no sub-folder of ${library} (${library} sub-folders, lowest first: ${orderText})")
        elseif(targetLevel GREATER level)
          list(APPEND breaches
               "${where} includes \"${included}\": ${what} may not include ${target}, which stands above it (${library} sub-folders, lowest first: ${orderText})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${breaches}" PARENT_SCOPE)
endfunction()

# The folders below `dir` (itself included), depth first.
function(qm_folders_below dir out)
  set(folders ${dir})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qm_folders_below(${sub} below)
    list(APPEND folders ${below})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Checks every target of every folder (libraries, tests, programs) and the sub-folders of every
# library that orders them, and stops the configuration with the list of breaches.
function(qm_check_layering)
  qm_folders_below(${PROJECT_SOURCE_DIR} folders)
  set(breaches "")
  foreach(dir IN LISTS folders)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      qm_layering_breaches(${target} ${dir} breaches)
    endforeach()
    qm_subfolder_breaches(${dir} breaches)
  endforeach()
  if(breaches)
    list(JOIN breaches "\n  " text)
    message(FATAL_ERROR "Layering broken:\n  ${text}")
  endif()
endfunction()
