# Throughput, scaling and noise of the path tracer on the default print scene.
tavrimond_bench(pathtracer_bench ${CMAKE_CURRENT_LIST_DIR}/PathTracerBench.cpp DEPS pathtracer common Qt6::Gui)
# The bench renders the test scenes of the path tracer tests.
tavrimond_include_root(pathtracer_bench tests)
tavrimond_include_root(pathtracer_bench bench)
