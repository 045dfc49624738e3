# Throughput, scaling and noise of the path tracer on the default print scene.
tavrimond_bench(pathtracer_bench ${CMAKE_CURRENT_LIST_DIR}/PathTracerBench.cpp DEPS pathtracer common Qt6::Gui)
target_include_directories(pathtracer_bench PRIVATE ${CMAKE_SOURCE_DIR})
