# The export path: render, denoise and encode at export sizes, on real frames of the print.
tavrimond_bench(video_bench ${CMAKE_CURRENT_LIST_DIR}/VideoBench.cpp DEPS video renderer Qt6::Gui)
tavrimond_include_root(video_bench bench)
