# The export path: render, denoise and encode at export sizes, on real frames of the print.
tavrimond_bench(video_bench ${CMAKE_CURRENT_LIST_DIR}/VideoBench.cpp DEPS video renderer Qt6::Gui)
target_include_directories(video_bench PRIVATE ${CMAKE_SOURCE_DIR})
