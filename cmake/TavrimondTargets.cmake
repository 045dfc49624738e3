# Helpers that keep one library target per source folder and one test program per folder.

set(TAVRIMOND_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# tavrimond_library(<name> [DEPS <targets...>])
# Builds every .cpp/.h below the calling folder into a static library named <name>.
# Sources are globbed so that new files need no edit here; re-run CMake picks them up.
function(tavrimond_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(pattern ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${TAVRIMOND_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
endfunction()

# tavrimond_tests(<folder> [RECURSIVE] [DEPS <targets...>])
# One GoogleTest program per folder of tests/, registered with CTest test by test.
# Without RECURSIVE a sub-folder of tests/ is a test program of its own; with it, the sub-folders
# join this program (one link for the many small window tests keeps the build short).
function(tavrimond_tests folder)
    cmake_parse_arguments(ARG "RECURSIVE" "" "DEPS" ${ARGN})
    if(ARG_RECURSIVE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    else()
        file(GLOB sources CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    endif()
    if(NOT sources)
        return()
    endif()
    string(REPLACE "/" "_" target "${folder}_tests")
    add_executable(${target} ${sources})
    target_compile_options(${target} PRIVATE ${TAVRIMOND_WARNINGS})
    target_link_libraries(${target} PRIVATE test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
    target_precompile_headers(${target} REUSE_FROM test_support)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# tavrimond_bench(<name> <sources...> DEPS <targets...>)
function(tavrimond_bench name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_compile_options(${name} PRIVATE ${TAVRIMOND_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
