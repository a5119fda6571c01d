# Helpers shared by every module's CMakeLists.txt.

set(ZANDREL_WARNINGS -Wall -Wextra)
# libstdc++ 12's stable_sort calls its own deprecated get_temporary_buffer, and clang reports that
# at every stable_sort; the project itself marks nothing deprecated.
list(APPEND ZANDREL_WARNINGS -Wno-deprecated-declarations)
# Third-party headers come in as system headers (imported targets), so this holds our code only.
if(ZANDREL_WERROR)
  list(APPEND ZANDREL_WARNINGS -Werror)
endif()

function(zandrel_apply_options target)
  target_compile_options(${target} PRIVATE ${ZANDREL_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

if(ZANDREL_SANITIZE OR ZANDREL_TSAN)
  find_program(ZANDREL_SYMBOLIZER NAMES llvm-symbolizer-19 llvm-symbolizer)
endif()
# The instrumentation every file is compiled with (also what compiles a precompiled header's code).
set(ZANDREL_INSTRUMENT_FLAGS "")
# UndefinedBehaviorSanitizer without three of its checks, which AddressSanitizer covers or which
# cost far more than they find here:
# - null: a load or store through null still stops the run (AddressSanitizer's report of the
#   fault, with its stack);
# - alignment: the phones' and this machine's processors read unaligned words, and a byte
#   format is read with memcpy;
# - vptr: a call on an object already freed is AddressSanitizer's; the check's own probe (two
#   pipes a type it has not met) was a seventh of the every-view checks' time.
# Their per-access check sites were a fifth of each compile and nearly all of the programs'
# writable data, which LeakSanitizer reads through at every process's exit.
set(ZANDREL_UB_CHECKS -fsanitize=undefined -fno-sanitize=null,alignment,vptr -fno-sanitize-recover=undefined)
if(ZANDREL_SANITIZE)
  set(ZANDREL_INSTRUMENT_FLAGS -fsanitize=address ${ZANDREL_UB_CHECKS} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The runtime as a shared library: the first frame of a leak's stack (the allocator) then lies
  # in that small library, and matching the leak suppressions (the font libraries' caches, left
  # to the end) symbolizes it rather than the whole program: 5 s a process that drew text.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                  OUTPUT_VARIABLE zandrel_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${zandrel_asan_runtime}" AND EXISTS "${zandrel_asan_runtime}")
    get_filename_component(zandrel_asan_dir "${zandrel_asan_runtime}" DIRECTORY)
    add_link_options(-shared-libasan "-Wl,-rpath,${zandrel_asan_dir}")
  endif()
endif()

if(ZANDREL_TSAN)
  if(ZANDREL_SANITIZE)
    message(FATAL_ERROR "ZANDREL_TSAN and ZANDREL_SANITIZE cannot be combined")
  endif()
  set(ZANDREL_INSTRUMENT_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Fuzz builds instrument every library for libFuzzer's coverage; the targets add the driver.
if(ZANDREL_FUZZ)
  set(ZANDREL_INSTRUMENT_FLAGS -fsanitize=fuzzer-no-link,address ${ZANDREL_UB_CHECKS} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
add_compile_options(${ZANDREL_INSTRUMENT_FLAGS})

# The sanitizer build compiles at -O0, except the code the drawing tests spend their time in,
# which is compiled at -O1 under the same instrumentation and checks: the view kit and its raster
# backend (layout, painting, text, semantics, the widget tree) and the shared headers' code
# (cmake/PrecompiledHeaders.cmake: the standard library's strings, smart pointers and containers
# every file calls). At -O0 each of their small functions was a call with its own frame on
# AddressSanitizer's fake stack. Measured side by side (the same load): the every-view checks of
# en and de, the v9 en walk and the walk tests 390 -> 233 CPU-s (the headers' code alone 327);
# host_tests, host_simulation_tests and host_readme_examples 490 -> 360. It costs 362 CPU-s more
# to compile cold (the headers' code 43 -> 213, ui 58 -> 222, ui_raster 37 -> 60): at -O1 a
# library's compile takes about four times as long, and the others' code was little of those
# entries' samples (perf: the screens under 1 %, platform 1.5 % of a walk's, 8.6 % of a polar
# simulation's).
set(ZANDREL_OPTIMISED_TARGETS ui ui_raster)
set(ZANDREL_SANITIZE_OPTIMISE -O1 CACHE STRING "Their level in the sanitizer build (empty: -O0 like the rest)")
set(ZANDREL_OPTIMISE_FLAGS "")
if(ZANDREL_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(ZANDREL_OPTIMISE_FLAGS ${ZANDREL_SANITIZE_OPTIMISE})
endif()

# The instrumented and debug builds link with lld where it is installed: their test programs are
# hundreds of megabytes, which the default linker took a third of the build to write. The
# release build keeps the system's linker, which its start-up figures were measured with.
find_program(ZANDREL_LLD NAMES ld.lld-19 ld.lld)
if(ZANDREL_LLD AND (ZANDREL_SANITIZE OR ZANDREL_TSAN OR ZANDREL_FUZZ OR CMAKE_BUILD_TYPE STREQUAL "Debug"))
  add_link_options(-fuse-ld=lld)
  # Two threads a link in the checking builds: a link on every core spent a third more processor
  # time (mostly the kernel's, the threads faulting in one output) for a wall time the parallel
  # compiles around it hide.
  if(ZANDREL_SANITIZE OR ZANDREL_TSAN OR ZANDREL_FUZZ)
    add_link_options(-Wl,--threads=2)
  endif()
endif()

# Compiles `target`'s files in batches of `size` (CMake's unity build); the files named after `size` alone.
function(_zandrel_batch target size)
  if(size GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
    if(ARGN)
      set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
endfunction()

# zandrel_library(name SOURCES ... DEPS ... [ALONE ...]): its files are compiled in batches of
# ZANDREL_LIBRARY_BATCH (one translation unit each: the project headers a library's files share,
# and their template instances, are then parsed and compiled once a batch: a tenth of a cold
# sanitizer build). A file whose file-local names clash with another's in its batch is listed
# under ALONE (also a source) and compiled by itself. The checking presets (ci, tsan, fuzz) batch;
# the release and dev builds keep one object a file: an extension program links only the objects
# it calls, and a change recompiles one file.
set(ZANDREL_LIBRARY_BATCH 1 CACHE STRING "Library files compiled as one translation unit (1: each alone)")
function(zandrel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS;ALONE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES} ${ARG_ALONE})
  zandrel_apply_options(${name})
  _zandrel_batch(${name} "${ZANDREL_LIBRARY_BATCH}" ${ARG_ALONE})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(ZANDREL_OPTIMISE_FLAGS AND name IN_LIST ZANDREL_OPTIMISED_TARGETS)
    target_compile_options(${name} PRIVATE ${ZANDREL_OPTIMISE_FLAGS})
    # Its precompiled header is compiled the same (a header and its users share -O).
    set_target_properties(${name} PROPERTIES ZANDREL_OPTIMISED ON)
  endif()
endfunction()

# zandrel_extension_program(name [STANDALONE] SOURCES ... DEPS ...): a program the system starts
# for one callback and that exits. It names only the shared libraries it calls (--as-needed): the
# static libraries under it carry the whole project's (curl, OpenSSL, ...), and loading them
# all would be most of its run. A STANDALONE program (one that draws nothing) is linked
# statically where the build allows it (not under the sanitizers): no loader runs at its start,
# which was most of what remained of a run.
function(zandrel_extension_program name)
  cmake_parse_arguments(ARG "STANDALONE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zandrel_apply_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -Wl,--as-needed)
  # ICU from its archives (platform/CMakeLists.txt): a smaller start for a short-lived process.
  set_target_properties(${name} PROPERTIES ZANDREL_STATIC_ICU ON)
  if(ARG_STANDALONE AND NOT ZANDREL_SANITIZE AND NOT ZANDREL_TSAN AND NOT ZANDREL_FUZZ)
    # The layers below take their archives for a program with this set (fmt: core; nettle,
    # and no curl or OpenSSL: platform).
    set_target_properties(${name} PROPERTIES ZANDREL_STATIC_LINK ON)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/static_program.cpp)
    target_link_options(${name} PRIVATE -static)
    add_dependencies(${name} zandrel_icu_uc_standalone)
  endif()
endfunction()

# AddressSanitizer's options for every test entry and the programs it starts. Allocation stacks
# of two frames, the allocation and its caller (a full stack is a tenth of a walk's time; a
# failing test is run again by hand under the full options for where memory was allocated and
# freed): two is the least at which LeakSanitizer reports at all (under two it takes an
# allocation without a caller for a coroutine's and drops the leak), and enough for lsan.supp's
# libraries (the system's libraries keep no frame pointers: their stacks end in them). A fault or
# a leak ends the process with 23, a code none of ours uses, so that a run expected to fail
# (exit 1) does not pass with a leak.
set(ZANDREL_TEST_ASAN_OPTIONS "malloc_context_size=2:exitcode=23")

# The environment of an onboarding walk's processes: the tests' options, the quarantine whole (a
# callback run on a page freed pages ago is what the walks are there to catch), and the text
# engine's caches known to LeakSanitizer.
set(ZANDREL_WALK_ENVIRONMENT "ASAN_OPTIONS=${ZANDREL_TEST_ASAN_OPTIONS}"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/ui/raster/lsan.supp:print_suppressions=0")

# zandrel_test(name SOURCES ... DEPS ... [ALONE ...]): one GoogleTest binary per module, one CTest
# entry. Its files are compiled in batches of ZANDREL_TEST_BATCH (one translation unit each: a
# test file's own code is small beside the instantiations and the precompiled header it loads,
# which a batch shares). A file whose file-local names clash with another's in its batch is
# listed under ALONE (also a source) and compiled by itself.
set(ZANDREL_TEST_BATCH 8 CACHE STRING "Test files compiled as one translation unit (1: each alone)")
function(zandrel_test name)
  if(NOT ZANDREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ALONE" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_ALONE})
  zandrel_apply_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  _zandrel_batch(${name} "${ZANDREL_TEST_BATCH}" ${ARG_ALONE})
  add_test(NAME ${name} COMMAND ${name})
  # A test that draws or stores outside a home of its own writes into the build's, never into the
  # data directory `scripts/run` uses.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
                       "ZANDREL_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp;ZANDREL_HOME=${CMAKE_CURRENT_BINARY_DIR}/tmp/home-${name}")
  if(ZANDREL_SANITIZE AND ZANDREL_SYMBOLIZER)
    # Sanitizer reports name the functions and lines, not bare addresses.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
                 "ASAN_SYMBOLIZER_PATH=${ZANDREL_SYMBOLIZER}" "UBSAN_OPTIONS=print_stacktrace=1")
  endif()
  if(ZANDREL_SANITIZE)
    # Any test may draw text: the font libraries' caches live until the process ends.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=${ZANDREL_TEST_ASAN_OPTIONS}"
                 "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/ui/raster/lsan.supp:print_suppressions=0")
  endif()
  if(ZANDREL_TSAN AND ZANDREL_SYMBOLIZER)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
                 "TSAN_OPTIONS=external_symbolizer_path=${ZANDREL_SYMBOLIZER}:halt_on_error=1")
  endif()
endfunction()

# A module split over folders keeps one test binary (each links the view kit under the
# sanitizers: a binary per folder cost a link and a hundred megabytes apiece):
#   zandrel_test_part(binary SOURCES ... DEPS ... [DEFINITIONS ...] [ENVIRONMENT ...] [ALONE ...])
# in each folder adds its tests, and zandrel_test_binary(binary) in the module's top folder,
# after its folders, makes the binary and its test.
function(zandrel_test_part name)
  if(NOT ZANDREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;DEFINITIONS;ENVIRONMENT;ALONE" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  list(TRANSFORM ARG_ALONE PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  foreach(kind SOURCES DEPS DEFINITIONS ENVIRONMENT ALONE)
    set_property(GLOBAL APPEND PROPERTY ZANDREL_TEST_PART_${name}_${kind} ${ARG_${kind}})
  endforeach()
endfunction()

function(zandrel_test_binary name)
  if(NOT ZANDREL_TESTS)
    return()
  endif()
  foreach(kind SOURCES DEPS DEFINITIONS ENVIRONMENT ALONE)
    get_property(${kind} GLOBAL PROPERTY ZANDREL_TEST_PART_${name}_${kind})
  endforeach()
  list(REMOVE_DUPLICATES DEPS)
  list(REMOVE_DUPLICATES DEFINITIONS)
  list(REMOVE_DUPLICATES ENVIRONMENT)
  zandrel_test(${name} SOURCES ${SOURCES} DEPS ${DEPS} ALONE ${ALONE})
  if(DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${DEFINITIONS})
  endif()
  if(ENVIRONMENT)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${ENVIRONMENT})
  endif()
endfunction()

# zandrel_embed(target SYMBOL file): links the bytes of `file` into `target` as
#   extern "C" const unsigned char SYMBOL[]; extern "C" const unsigned long SYMBOL_size;
# (followed by a NUL byte so text resources can be read as C strings).
function(zandrel_embed target symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp")
  file(WRITE "${out}.in"
"// Generated: embeds ${file}.
__asm__(\".section .rodata\\n\"
        \".global ${symbol}\\n\"
        \".type ${symbol}, @object\\n\"
        \".balign 16\\n\"
        \"${symbol}:\\n\"
        \".incbin \\\"${abs}\\\"\\n\"
        \"${symbol}_end:\\n\"
        \".byte 0\\n\"
        \".global ${symbol}_size\\n\"
        \".type ${symbol}_size, @object\\n\"
        \".balign 8\\n\"
        \"${symbol}_size:\\n\"
        \".quad ${symbol}_end - ${symbol}\\n\"
        \".previous\\n\");
")
  configure_file("${out}.in" "${out}" COPYONLY)
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${abs}")
  target_sources(${target} PRIVATE "${out}")
endfunction()
