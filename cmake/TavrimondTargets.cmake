# Helpers that keep one library target per source folder and one test program per folder.

set(TAVRIMOND_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# tavrimond_library(<name> [FOLDER <folder>] [EXCLUDE <regex...>] [DEPS <targets...>]
#                   [PRIVATE <targets...>])
# Builds every .cpp/.h below the calling folder into a static library named <name>.
# Sources are globbed so that new files need no edit here; re-run CMake picks them up.
# DEPS are linked publicly (the library's headers need them), PRIVATE only by its sources.
# The library's headers are reachable only through its own include root (see below), so a file
# can include the headers of the libraries it links and no others.
function(tavrimond_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;PRIVATE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(pattern ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    tavrimond_include_root(${name} ${folder})
    target_compile_options(${name} PRIVATE ${TAVRIMOND_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(ARG_PRIVATE)
        target_link_libraries(${name} PRIVATE ${ARG_PRIVATE})
    endif()
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
endfunction()

# tavrimond_include_root(<target> <folder>)   (may be called for several folders of one target)
# Gives <target> its own public include folder, <build>/include/<target>, in which <folder> (a
# path relative to the source root, such as common or renderer/pathtracer) appears under its own
# name, so includes keep their spelling from the source root ("common/Status.h"). Sub-folders
# of <folder> that hold a CMakeLists.txt are libraries of their own and stay out of this root.
function(tavrimond_include_root target folder)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    set(source ${CMAKE_SOURCE_DIR}/${folder})
    # Links left by files that have since moved or gone; links are removed, never followed.
    file(REMOVE_RECURSE ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(GLOB nested LIST_DIRECTORIES false ${source}/*/CMakeLists.txt)
    if(NOT nested)
        file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
    else()
        file(MAKE_DIRECTORY ${root}/${folder})
        file(GLOB entries LIST_DIRECTORIES true ${source}/*)
        foreach(entry ${entries})
            get_filename_component(entryName ${entry} NAME)
            if(entryName STREQUAL "CMakeLists.txt" OR EXISTS ${entry}/CMakeLists.txt)
                continue()
            endif()
            file(CREATE_LINK ${entry} ${root}/${folder}/${entryName} SYMBOLIC)
        endforeach()
    endif()
    target_include_directories(${target} PUBLIC ${root})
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

# tavrimond_forbid_links(<targets...> FORBIDDEN <targets...>)
# Stops the configuration when one of <targets> links a forbidden target, directly or through
# any library it links: the engines must stay free of the widget libraries.
function(tavrimond_forbid_links)
    cmake_parse_arguments(ARG "" "" "FORBIDDEN" ${ARGN})
    foreach(target ${ARG_UNPARSED_ARGUMENTS})
        set(queue ${target})
        set(seen "")
        while(queue)
            list(POP_FRONT queue current)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
            if(current IN_LIST seen OR current MATCHES "^\\$<" OR current MATCHES "-NOTFOUND$")
                continue()
            endif()
            list(APPEND seen ${current})
            if(current IN_LIST ARG_FORBIDDEN)
                message(FATAL_ERROR "${target} links ${current}, which it must not")
            endif()
            if(NOT TARGET ${current})
                continue()
            endif()
            get_target_property(aliased ${current} ALIASED_TARGET)
            if(aliased)
                list(APPEND queue ${aliased})
                continue()
            endif()
            get_target_property(imported ${current} IMPORTED)
            get_target_property(type ${current} TYPE)
            if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(links ${current} LINK_LIBRARIES)
                if(links)
                    list(APPEND queue ${links})
                endif()
            endif()
            get_target_property(interfaceLinks ${current} INTERFACE_LINK_LIBRARIES)
            if(interfaceLinks)
                list(APPEND queue ${interfaceLinks})
            endif()
        endwhile()
    endforeach()
endfunction()
