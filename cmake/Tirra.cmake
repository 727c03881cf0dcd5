# Project helpers. Every folder of src/ is one static library named
# kes_<folder> (kes_platform_<area> under src/platform/); it links only the
# libraries it builds on, so a lower subsystem cannot reach a higher one.

# The project's own directories are found from this file's place, not from the
# top-level source directory, so the project also configures as part of
# another CMake tree (add_subdirectory).
get_filename_component(TIRRA_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(TIRRA_SOURCE_ROOT ${TIRRA_ROOT}/src)
include(${TIRRA_ROOT}/cmake/KesGTestSuites.cmake)

# kes_library(<target> [SOURCES ...] [DEPS ...] [QT_PCH]): without SOURCES,
# every .cpp of the folder (subfolders included) is compiled, so adding a
# file needs no edit here; a core/ subfolder is left out, being the folder's
# headless core (kes_add_core_library).
function(kes_library target)
  cmake_parse_arguments(ARG "QT_PCH" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    # The subfolders carved into libraries of their own (core/ among them)
    # are theirs, not the folder's.
    get_property(carved DIRECTORY PROPERTY KES_CARVED_SUBFOLDERS)
    foreach(subfolder core ${carved})
      list(FILTER ARG_SOURCES EXCLUDE REGEX "^${subfolder}/")
    endforeach()
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${TIRRA_SOURCE_ROOT})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  kes_unity(${target})
  if(ARG_QT_PCH)
    kes_reuse_pch(${target} kes_pch_library Qt6::Core
      <QtCore/QString> <QtCore/QByteArray> <memory> <vector> <functional>)
  endif()
endfunction()

# kes_add_core_library(<target> <links>...): the folder's headless core,
# kes_<folder>_core, compiled from every .cpp of its core/ subfolder
# (subfolders included) with the shared QtCore precompiled header. It holds
# what the folder's views decide and draws nothing, so it includes no
# widget header; the folder's own library (kes_library without SOURCES)
# compiles the rest and links it. Its tests are tests/<folder>/core/, a
# program of their own without a widget application.
function(kes_add_core_library target)
  kes_add_subfolder_library(${target} core ${ARGN})
endfunction()

# kes_add_subfolder_library(<target> <subfolder> <links>...): a further
# library of the folder compiled from every .cpp of one subfolder
# (subfolders included), with the shared QtCore precompiled header; the
# folder's own library (kes_library without SOURCES) leaves it out. Call it
# before that library.
function(kes_add_subfolder_library target subfolder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subfolder}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "kes_add_subfolder_library(${target}): ${CMAKE_CURRENT_SOURCE_DIR}/${subfolder} holds no source")
  endif()
  set_property(DIRECTORY APPEND PROPERTY KES_CARVED_SUBFOLDERS ${subfolder})
  kes_library(${target} QT_PCH SOURCES ${sources} DEPS ${ARGN})
endfunction()

# Precompiled headers are shared: one header per kind (libraries, tests) is
# compiled once, by a small holder target, and every other target reuses it.
# A private copy per target cost over a hundred megabytes of disk and a dozen
# seconds of compiling each. The holder links only what the headers need;
# targets that link more add definitions that these headers never read, so
# the compiler still accepts the shared header (-Winvalid-pch says otherwise).
function(kes_reuse_pch target holder links)
  if(NOT TARGET ${holder})
    add_library(${holder} STATIC ${TIRRA_ROOT}/cmake/KesPchAnchor.cpp)
    target_link_libraries(${holder} PRIVATE ${links})
    target_precompile_headers(${holder} PRIVATE ${ARGN})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# kes_test(<name> [SOURCES ...] DEPS ...): one GoogleTest executable per
# folder; without SOURCES every .cpp of the folder is compiled.
function(kes_test folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(target test_${folder})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE kes_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  kes_test_code(${target})
  kes_unity(${target} ${TIRRA_TEST_UNITY_BATCH_SIZE})
  kes_reuse_pch(${target} kes_pch_test "GTest::gtest;Qt6::Core" <gtest/gtest.h> <QtCore/QString>)
  # The shared header is compiled as the tests are, so that they accept it.
  kes_test_code(kes_pch_test)
  kes_gtest_suites(${target})
endfunction()

# kes_bench(<name> SOURCES ... DEPS ...)
function(kes_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  # Helpers more than one benchmark uses.
  target_include_directories(bench_${name} PRIVATE ${TIRRA_ROOT}/bench/support)
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt,
# in the order given first and then alphabetically for the rest.
function(kes_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  # A call from a subfolder added by an outer call would otherwise see the
  # outer call's list and skip its own folders of the same names.
  set(added "")
  foreach(child ${ARGN} ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND NOT child IN_LIST added)
      add_subdirectory(${child})
      list(APPEND added ${child})
    endif()
  endforeach()
endfunction()

# Sources that cannot share a unity batch with their neighbours, each with the
# file-local name (or macro, or using-directive) that clashes. A path ending
# in "/" keeps that whole folder's target file by file. Listed here once, so
# that a collision is settled without renaming anything in the sources.
set(TIRRA_UNITY_SKIP
  # Most artwork sources share the drawing vocabulary of kes::art (palette,
  # makePalette, Index, icon, fit, degrees, imageOf, addCircle): file by file.
  src/artwork/
  src/foundation/KesEquatableForAnimation.cpp  # classNameOf (KesDuplicable.cpp)
  # KesJSONDecoder+Internals.h brings kes_json_decoding's kReferenceKey and
  # classNameOf in with a using-directive (KesJSONCoder.cpp, KesDuplicable.cpp).
  src/foundation/KesJSONDecoder.cpp
  src/foundation/KesJSONDecoder+Batch.cpp
  src/foundation/KesJSONDecoder+Texts.cpp
  src/geometry/KesGeometryScrollRect.cpp  # noDefault (KesGeometryScene.cpp)
  src/geometry/KesGeometryShapes.cpp      # kShapeEffect (KesGeometryBezier.cpp)
  src/geometry/KesMagneticField.cpp       # kInfinity (KesMagnet.cpp)
  src/interaction/KesCausePointer.cpp     # kLayerNameKey (KesCauseMessage.cpp)
  src/interaction/KesEffectCommand.cpp    # kLayerNameKey, kCommandKey, kNotificationKey (KesCauseMessage.cpp)
  src/interaction/KesEffectDrag.cpp       # kLayerNameKey (KesCauseMessage.cpp)
  # Not a clash: batched with its neighbours, g++ 12 reports the program's
  # stack as maybe-uninitialized (-Wmaybe-uninitialized), as it does not alone.
  src/language/LLNode+Interpreting.cpp
  src/model/KesLayer+Edits.cpp            # number (KesLayer+Defaults.cpp), duplicateOf (KesScene.cpp)
  src/model/KesModel+Coding.cpp           # defaults (KesLayer+Coding.cpp), setOf (KesModel.cpp)
  src/model/KesScene+Coding.cpp           # defaults (KesLayer+Coding.cpp)
  src/model/KesSceneTransition.cpp        # defaults (KesLayer+Coding.cpp)
  src/navigators/KesLayerNavigator+Styles.cpp      # oneChange (KesLayerNavigator+Changes.cpp)
  src/navigators/KesLayerNavigator+Sublayers.cpp   # holds (KesLayerNavigator+Selection.cpp)
  src/navigators/KesLayerNavigator+Transforms.cpp  # kLayerPlane (KesLayerNavigator+Interaction.cpp)
  src/navigators/KesLayerNavigator.cpp             # kParentKey (KesLayerAttributeNavigator.cpp)
  src/navigators/KesPathNavigator+Gizmos.cpp       # isZero (KesPathNavigator+Edits.cpp), factory (KesBezierGizmoFactory.cpp)
  src/navigators/KesPathNavigator.cpp              # kParentKey (KesLayerAttributeNavigator.cpp), isZero
  src/navigators/KesSceneNavigator+Transfers.cpp   # holds (KesLayerNavigator+Selection.cpp)
  src/navigators/KesSceneTransitionNavigator.cpp   # kMiddle (KesSceneNavigator+Timeline.cpp)
  src/platform/ui/KesInputState.cpp       # installedSource (KesEventSource.cpp)
  src/storage/KesFusion.cpp               # pick, sameValue (KesFusion+Properties.cpp)
  src/storage/KesRepository+Sync.cpp      # damaged (kes_server_local's, KesServer_Local+Internals.h)
  # The field tables: P and fieldTable() of every class with Parts (KesBlur.cpp).
  src/styles/KesFill.cpp
  src/styles/KesPaintColor.cpp
  src/styles/KesPaintGradient.cpp
  src/styles/KesPaintImage.cpp
  src/styles/KesShadowContainer.cpp
  src/styles/KesStroke.cpp
  src/styles/KesStrokePattern.cpp
  src/styles/KesText.cpp
  src/styles/KesThumbnails.cpp            # relative (KesPaintTextFill.cpp)
  src/values/KesThumbnailDrawing.cpp      # kExtended, pointIn (KesTextFill.cpp)
  tests/animation/KesKeyframedEvaluationTest.cpp   # numbers (KesKeyframedEditingTest.cpp)
  tests/animation/KesTimeIntervalTest.cpp          # expectInterval (KesPreviewTest.cpp)
  tests/artwork/KesArtSheet+ButtonsTest.cpp        # exact (KesArtSheet+AppIconsTest.cpp)
  tests/artwork/KesArtSheet+ChromeTest.cpp         # exact
  tests/artwork/KesArtSheet+ControlsTest.cpp       # exact
  tests/artwork/KesArtSheetHistoryTest.cpp         # exact
  tests/artwork/KesMirrorIconsTest.cpp             # exact
  tests/artwork/KesArtSheetIcons+BooleanTest.cpp   # pt, pb (KesArtSheetIcons+ArrangeTest.cpp)
  tests/artwork/KesArtSheetIcons+ShapesTest.cpp    # pt, pb, S
  tests/artwork/KesArtSheetIcons+WindowsTest.cpp   # wt, wb (KesArtSheetIcons+ArrangeTest.cpp)
  tests/artwork/KesArtSheetIconsTest.cpp           # Glyph (KesArtSheet+StrokeGlyphsTest.cpp)
  tests/canvas/KesEditorViewTest.cpp               # KesTestPlayable (KesCanvasWidgetTest.cpp)
  tests/foundation/KesSlotPoolTest.cpp             # Counted (KesBlockArenaTest.cpp)
  tests/foundation/KesSetDictionaryTest.cpp        # a, b, c, x (KesArrayAdditionsTest.cpp), caseInsensitive (KesAnimationEqualityTest.cpp)
  tests/geometry/KesMagneticFieldTests.cpp         # line (KesMagnetTests.cpp)
  tests/geometry/KesResizingConfigurationTests.cpp # Kind (KesAxisLayoutArithmeticTests.cpp)
  # home, details, scene, key, attributes, number, rebuild, expectInterval: each
  # file's own, against each other's and those of `using namespace kes_test`.
  tests/interaction/KesEffectTransitionTest.cpp
  tests/interaction/KesEffectTransition_MagicMoveTest.cpp
  tests/interaction/KesEventTest.cpp
  tests/interaction/KesMagicMoveDefaultIntervalProviderTest.cpp
  tests/interaction/KesMagicMove_BuildTest.cpp
  tests/interaction/KesModelMessagesTest.cpp
  tests/language/LLScannerTest.cpp                 # ErrorCase (LLParserTest.cpp)
  # Each file's own document builders (rect, scene, group, layer, parameter,
  # num, numberOf, card, ...), against each other's and kes_layer_context's.
  tests/model/KesCosmosTest.cpp                    # variable
  tests/model/KesLayer+GeometryTest.cpp            # group
  tests/model/KesLayer+OutlinesTest.cpp            # group, num, expectRect
  tests/model/KesLayer+QueriesTest.cpp             # group
  tests/model/KesLayerDiffTest.cpp                 # num, rect
  tests/model/KesLayerTest.cpp                     # rect
  tests/model/KesModelStatisticsTest.cpp           # layerOfKind
  tests/model/KesModelTest.cpp                     # rect, scene
  tests/model/KesParameterTest.cpp                 # parameter
  tests/model/KesScene+ConvenienceTest.cpp         # layer, rect, scene, parameter
  tests/model/KesSceneDiffTest.cpp                 # rect, numberOf
  tests/model/KesSceneTest.cpp                     # rect, parameter, replaced, kFrame
  tests/model/KesSceneTransitionTest.cpp           # rect, root
  tests/model/KesSymbolOverrideTest.cpp            # withOpacity, card
  tests/navigators/KesLayerNavigator+BooleansTest.cpp     # Doc
  tests/navigators/KesLayerNavigator+PaintsTest.cpp       # Doc, changed
  tests/navigators/KesLayerNavigator+StylesTest.cpp       # Doc, picture
  tests/navigators/KesLayerNavigator+SublayersTest.cpp    # Four
  tests/navigators/KesLayerNavigator+TransformsTest.cpp   # Placed, expectPoint
  tests/navigators/KesModelNavigator+ScenesTest.cpp       # numberOf
  tests/navigators/KesModelNavigator+TransferTest.cpp     # navigatorOn
  tests/navigators/KesNavigatorTest.cpp                   # Document
  tests/navigators/KesPathNavigator+EditsTest.cpp         # C
  tests/navigators/KesPathNavigator+GizmosTest.cpp        # C
  tests/navigators/KesPathNavigatorTest.cpp               # C
  tests/navigators/KesSceneNavigatorTest.cpp              # hidden
  tests/navigators/KesSceneTransitionNavigatorTest.cpp    # transitionNavigator, threeRows, transitionModel
  tests/editor/KesTransitionModelMixer+GizmosTest.cpp     # RecordingFactory
  tests/editor/KesContextTest.cpp                  # layer (KesLayerNavigator+QueriesTest.cpp)
  tests/storage/KesFusionTest.cpp                  # opacity, ancestor (KesFusion+LayersTest.cpp)
  tests/styles/KesStrokeTest.cpp                   # num, valueOf (KesPaintGradientTest.cpp)
  tests/values/KesShadowTest.cpp                   # as (KesGradientTest.cpp)
)

foreach(path ${TIRRA_UNITY_SKIP})
  if(NOT EXISTS ${TIRRA_ROOT}/${path})
    message(AUTHOR_WARNING "TIRRA_UNITY_SKIP names ${path}, which does not exist")
  endif()
endforeach()

# kes_unity(<target> [<batch size>]): compiles the target's sources in
# batches (of TIRRA_UNITY_BATCH_SIZE unless given) when TIRRA_UNITY_BUILD is
# on, except the sources listed above.
function(kes_unity target)
  if(NOT TIRRA_UNITY_BUILD)
    return()
  endif()
  set(batch_size ${TIRRA_UNITY_BATCH_SIZE})
  if(ARGC GREATER 1)
    set(batch_size ${ARGV1})
  endif()
  file(RELATIVE_PATH folder ${TIRRA_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  if("${folder}/" IN_LIST TIRRA_UNITY_SKIP)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
  # A source of a batch is an included file to the compiler, so a test
  # fixture in an anonymous namespace would be reported as if a header held it.
  target_compile_options(${target} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH path ${TIRRA_ROOT} ${path})
    if(path IN_LIST TIRRA_UNITY_SKIP)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# kes_test_code(<target>): the test programs' own code is compiled at
# TIRRA_TEST_OPTIMIZATION in optimised builds (the libraries keep -O2).
function(kes_test_code target)
  get_target_property(done ${target} KES_TEST_CODE)
  if(done)
    return()
  endif()
  set_target_properties(${target} PROPERTIES KES_TEST_CODE ON)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:${TIRRA_TEST_OPTIMIZATION}>)
endfunction()

# kes_spirv(<target> LIBRARY <function> SHADERS <file>...): compiles each GLSL
# file (.comp, .vert or .frag; its base name is the function's name) with
# glslc at build time and embeds the SPIR-V in a generated source of the
# target that defines `mtl::LibrarySource <function>()` (platform/gpu
# MTLLibrary.h); the target declares that function in a header of its own.
# No SPIR-V is kept in the tree.
function(kes_spirv target)
  cmake_parse_arguments(ARG "" "LIBRARY" "SHADERS" ${ARGN})
  find_program(KES_GLSLC glslc REQUIRED)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/kes_spirv_${target})
  file(MAKE_DIRECTORY ${dir})
  set(arrays "")
  set(entries "")
  set(outputs "")
  foreach(shader ${ARG_SHADERS})
    get_filename_component(path ${shader} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(name ${shader} NAME_WE)
    get_filename_component(extension ${shader} LAST_EXT)
    if(extension STREQUAL ".comp")
      set(stage Kernel)
    elseif(extension STREQUAL ".vert")
      set(stage Vertex)
    elseif(extension STREQUAL ".frag")
      set(stage Fragment)
    else()
      message(FATAL_ERROR "kes_spirv: ${shader} is no .comp, .vert or .frag file")
    endif()
    set(output ${dir}/${name}.spv.inc)
    add_custom_command(OUTPUT ${output}
      COMMAND ${KES_GLSLC} --target-env=vulkan1.3 -O -Werror -mfmt=c -MD -MF ${output}.d -o ${output} ${path}
      DEPENDS ${path} DEPFILE ${output}.d
      COMMENT "Compiling shader ${name}" VERBATIM)
    list(APPEND outputs ${output})
    string(APPEND arrays "const std::uint32_t kSpirv_${name}[] =\n#include \"${name}.spv.inc\"\n;\n")
    string(APPEND entries "    {\"${name}\", mtl::FunctionStage::${stage}, kSpirv_${name}, sizeof(kSpirv_${name}) / sizeof(std::uint32_t)},\n")
  endforeach()
  set(source ${dir}/${ARG_LIBRARY}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Generated by kes_spirv (cmake/Tirra.cmake): the SPIR-V of ${target}'s shaders.
#include \"platform/gpu/MTLLibrary.h\"

namespace {
${arrays}
const mtl::FunctionSource kFunctions_${ARG_LIBRARY}[] = {
${entries}};
} // namespace

mtl::LibrarySource ${ARG_LIBRARY}()
{
    return {kFunctions_${ARG_LIBRARY}, sizeof(kFunctions_${ARG_LIBRARY}) / sizeof(kFunctions_${ARG_LIBRARY}[0])};
}
" @ONLY)
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${outputs}" SKIP_UNITY_BUILD_INCLUSION ON)
  target_sources(${target} PRIVATE ${source})
endfunction()
