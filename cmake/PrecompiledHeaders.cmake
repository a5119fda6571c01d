# Precompiled headers (ZANDREL_PCH): every C++ target compiles against one of a few shared
# headers in cmake/precompiled/, chosen by the layers it links: core's, runtime's or the view
# kit's set, and for a test the same with GoogleTest. A screen's file spent most of its compile
# parsing and instantiating those headers again.
#
# In a Debug build the headers' inline functions and template instances are also compiled once,
# into an object linked with the header's target (-fpch-codegen), instead of into every object
# that uses them: at -O0 under the sanitizers, that code was the other half of a compile.
#
# On by default (CMakeLists.txt): a compiler cache still keeps the objects built this way, but
# cannot share them between clones (the precompiled header holds the clone's paths), so
# ZANDREL_PCH=OFF in the environment (or -D) is for machines with several clones.

# One header serves targets with and without the thread libraries' -pthread (a language option a
# precompiled header must share), so every file is compiled with it.
if(ZANDREL_PCH)
  add_compile_options(-pthread)
endif()

# The targets of `dir` and the folders below it.
function(_zandrel_all_targets dir out_var)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _zandrel_all_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# Every target `target` links, directly or through others, itself included.
function(_zandrel_link_closure target out_var)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET "${t}")
      continue()
    endif()
    list(APPEND seen ${t})
    set(libs "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(l ${t} ${property})
      if(l)
        list(APPEND libs ${l})
      endif()
    endforeach()
    foreach(lib ${libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(TARGET "${lib}" AND NOT lib IN_LIST seen)
        list(APPEND queue ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# The levels, highest first, each with the libraries a target must link to use it (the code
# compiled from its header calls into them): the app's widely included headers (its logger,
# managers, analytics and text catalogue), the view kit, runtime, core.
set(ZANDREL_PCH_LEVELS app ui runtime core)
set(ZANDREL_PCH_NEEDS_app ui tessarin_l10n tessarin_utils tessarin_environment tessarin_managers tessarin_prayer_manager
    tessarin_analytics)
set(ZANDREL_PCH_NEEDS_ui ui)
set(ZANDREL_PCH_NEEDS_runtime runtime)
set(ZANDREL_PCH_NEEDS_core core)

# The target that owns the precompiled header of `level`, for tests with `test` set, for the
# optimised targets (ZANDREL_OPTIMISED_TARGETS) with `optimised` set; made on first use.
function(_zandrel_pch_target level test optimised out_var)
  set(name zandrel_pch_${level})
  set(headers "${PROJECT_SOURCE_DIR}/cmake/precompiled/${level}.h")
  if(test)
    string(APPEND name _test)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  if(optimised)
    string(APPEND name _optimised)
  endif()
  set(${out_var} ${name} PARENT_SCOPE)
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} STATIC "${PROJECT_SOURCE_DIR}/cmake/precompiled/empty.cpp")
  zandrel_apply_options(${name})
  target_link_libraries(${name} PRIVATE nlohmann_json::nlohmann_json)
  if(level STREQUAL "app")
    # The catalogue's generated header, and its folder.
    add_dependencies(${name} tessarin_l10n_generated)
    target_include_directories(${name} PRIVATE "${PROJECT_BINARY_DIR}/gen")
  endif()
  if(test)
    target_link_libraries(${name} PRIVATE GTest::gtest)
  endif()
  target_precompile_headers(${name} PRIVATE ${headers})
  if(optimised)
    target_compile_options(${name} PRIVATE ${ZANDREL_OPTIMISE_FLAGS})
  endif()
  # Never through the cache: see above.
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "")
  if(NOT ZANDREL_PCH_CODEGEN)
    return()
  endif()
  target_compile_options(${name} PRIVATE -fpch-codegen)
  # A header without GoogleTest takes its code from the test copy of its level when a test uses
  # that copy (_zandrel_test_levels, zandrel_precompile_headers): it holds the same inline
  # functions (the same symbols, compiled the same, every one at the optimised level) and
  # GoogleTest's besides, which a program that calls none of them drops with the rest
  # (--gc-sections). One code object a level instead of two or three.
  if(NOT test AND level IN_LIST _zandrel_test_levels)
    return()
  endif()
  set(pch "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch")
  set(code "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/${name}_code.o")
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_DEBUG}")
  # The headers' code at the optimised targets' level in every header's object: it is the
  # standard library's and the kit's small functions every file calls (see cmake/Zandrel.cmake).
  add_custom_command(OUTPUT "${code}"
    COMMAND ${CMAKE_CXX_COMPILER} ${flags} ${ZANDREL_INSTRUMENT_FLAGS} ${ZANDREL_OPTIMISE_FLAGS}
            -ffunction-sections -fdata-sections
            -c "${pch}" -o "${code}"
    DEPENDS "${pch}"
    COMMENT "Compiling the code of the precompiled header ${name}"
    VERBATIM)
  # Its own library: an object made from the header cannot be a source of the header's target.
  add_library(${name}_code STATIC "${code}")
  set_target_properties(${name}_code PROPERTIES LINKER_LANGUAGE CXX)
  # The code calls into the layer's libraries (cycles between static libraries are allowed).
  target_link_libraries(${name}_code PUBLIC ${ZANDREL_PCH_NEEDS_${level}})
endfunction()

# The archives of the headers' code, as --exclude-libs names them.
set(_zandrel_pch_code_archives "")
foreach(level ${ZANDREL_PCH_LEVELS})
  foreach(suffix "" _test _optimised _test_optimised)
    string(APPEND _zandrel_pch_code_archives "libzandrel_pch_${level}${suffix}_code.a:")
  endforeach()
endforeach()

function(zandrel_precompile_headers)
  if(NOT ZANDREL_PCH)
    return()
  endif()
  _zandrel_all_targets("${PROJECT_SOURCE_DIR}" targets)
  # Each target's level first, then the headers: the test copy of a level a test uses also
  # holds the code of that level's other copies (_zandrel_pch_target).
  set(users "")
  set(_zandrel_test_levels "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR t MATCHES "^zandrel_pch_")
      continue()
    endif()
    # The data tools are optimised and uninstrumented: their flags fit no shared header.
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(options AND "-fno-sanitize=all" IN_LIST options)
      continue()
    endif()
    # A target that asks for none (its own -O, which a header must share).
    get_target_property(no_pch ${t} DISABLE_PRECOMPILE_HEADERS)
    if(no_pch)
      continue()
    endif()
    # A math flag of its own (the prayer-time library's -fno-math-errno) must match the header's.
    if(options AND "-fno-math-errno" IN_LIST options)
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
      continue()
    endif()
    _zandrel_link_closure(${t} closure)
    set(level "")
    foreach(candidate ${ZANDREL_PCH_LEVELS})
      set(all ON)
      foreach(lib ${ZANDREL_PCH_NEEDS_${candidate}})
        if(NOT lib IN_LIST closure)
          set(all OFF)
        endif()
      endforeach()
      if(all)
        set(level ${candidate})
        break()
      endif()
    endforeach()
    if(NOT level)
      continue()
    endif()
    set(test OFF)
    if("GTest::gtest" IN_LIST closure)
      set(test ON)
      list(APPEND _zandrel_test_levels ${level})
    endif()
    list(APPEND users "${t}:${level}:${test}")
  endforeach()
  foreach(user ${users})
    string(REPLACE ":" ";" user "${user}")
    list(GET user 0 t)
    list(GET user 1 level)
    list(GET user 2 test)
    get_target_property(type ${t} TYPE)
    get_target_property(optimised ${t} ZANDREL_OPTIMISED)
    _zandrel_pch_target(${level} ${test} "${optimised}" pch)
    target_precompile_headers(${t} REUSE_FROM ${pch})
    if(ZANDREL_PCH_CODEGEN)
      set(code ${pch}_code)
      if(NOT test AND level IN_LIST _zandrel_test_levels)
        set(code zandrel_pch_${level}_test_code)
      endif()
      target_link_libraries(${t} PUBLIC ${code})
      if(test)
        # After the code, which calls it (a program without tests calls none of it).
        target_link_libraries(${t} PUBLIC GTest::gtest)
      endif()
      # The code holds every inline function of the headers, some of which call what no library
      # defines (GoogleTest's char8_t printers, libstdc++'s internals); a program keeps only the
      # functions it calls.
      # A program that exports its symbols (ENABLE_EXPORTS) keeps the code's out of that.
      if(type STREQUAL "EXECUTABLE")
        target_link_options(${t} PRIVATE -Wl,--gc-sections -Wl,--exclude-libs,${_zandrel_pch_code_archives})
      endif()
    endif()
  endforeach()
endfunction()
