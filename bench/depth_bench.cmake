# Depth model inference (tiny test model, and the real model when present) and refocus timings.
tavrimond_bench(depth_bench ${CMAKE_CURRENT_LIST_DIR}/depth_bench.cpp DEPS depth)
target_compile_definitions(depth_bench PRIVATE
    TAVRIMOND_TEST_MODEL="${CMAKE_SOURCE_DIR}/tests/depth/models/mean_depth.onnx")
