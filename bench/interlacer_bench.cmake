tavrimond_bench(interlacer_bench ${CMAKE_CURRENT_SOURCE_DIR}/interlacer_bench.cpp DEPS interlacer)
