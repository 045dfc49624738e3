# The include-direction check itself: small trees written here, each run through the check,
# which must pass a tree whose includes run down and name the include that runs up or sideways.
#   cmake -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch folder> -P tests/cmake/IncludeDirectionsTest.cmake
cmake_minimum_required(VERSION 3.25)

set(check ${SOURCE_DIR}/cmake/CheckIncludeDirections.cmake)
file(REMOVE_RECURSE ${WORK_DIR})

# write_tree(<case> <path> <content> [<path> <content>...])
function(write_tree name)
    set(arguments ${ARGN})
    while(arguments)
        list(POP_FRONT arguments path content)
        file(WRITE ${WORK_DIR}/${name}/${path} "${content}\n")
    endwhile()
endfunction()

set(failures "")
# expect(<case> <exit code> <text the output must hold>)
function(expect name code text)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR}/${name} -P ${check}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    # CMake wraps long error messages; join the lines again before looking for the text.
    string(REGEX REPLACE "\n *" " " joined "${output}")
    if(NOT result EQUAL code OR NOT joined MATCHES "${text}")
        set(failures "${failures}\n${name}: expected exit ${code} and \"${text}\", got ${result}:\n${output}" PARENT_SCOPE)
    endif()
endfunction()

# Downward includes, a neighbour by bare name, a system header and a generated one pass.
write_tree(downwards
    common/Log.h "#pragma once"
    data/Record.h "#pragma once\n#include \"common/Log.h\""
    tavrimond/gui/forms/Panel.h "#pragma once\n#include \"data/Record.h\"\n#include \"tavrimond/gui/tools/Tool.h\""
    tavrimond/gui/forms/Panel.cpp "#include \"Panel.h\"\n#include <QWidget>\n#include \"ui_Panel.h\""
    tavrimond/gui/tools/Tool.h "#pragma once"
    tavrimond/gui/window/Window.cpp "#include \"tavrimond/gui/forms/Panel.h\"\n#include \"common/Log.h\"")
expect(downwards 0 "Include directions hold in 6 files")

# A form reaching up to the window.
write_tree(upwards
    tavrimond/gui/window/Look.h "#pragma once"
    tavrimond/gui/forms/Options.cpp "// options\n\n#include \"tavrimond/gui/window/Look.h\"")
expect(upwards 1 "tavrimond/gui/forms/Options.cpp:3: includes \"tavrimond/gui/window/Look.h\", but tavrimond/gui/window lies above tavrimond/gui/forms")

# One engine reaching into another, and the lowest layer reaching up to the project document.
write_tree(sideways
    depth/Estimator.h "#pragma once"
    interlacer/Interlacer.cpp "#include \"depth/Estimator.h\""
    data/Record.h "#pragma once"
    common/Log.cpp "#include \"data/Record.h\"")
expect(sideways 1 "2 do not:.*common/Log.cpp:1: includes \"data/Record.h\", but data lies above common")
expect(sideways 1 "interlacer/Interlacer.cpp:1: includes \"depth/Estimator.h\", but depth lies beside interlacer")

# A new room of the window that the table does not place, and an include of the tests.
write_tree(unplaced
    tavrimond/gui/gallery/Gallery.h "#pragma once"
    tests/Helper.h "#pragma once"
    tavrimond/gui/forms/Panel.cpp "#include \"tests/Helper.h\"")
expect(unplaced 1 "tavrimond/gui/gallery/ is a folder that no line of the table places")
expect(unplaced 1 "tavrimond/gui/forms/Panel.cpp:1: includes \"tests/Helper.h\", from a folder outside the table")

file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
