# Speed of the render denoiser and of the WebM and MP4 encoders at export sizes.
tavrimond_bench(video_bench ${CMAKE_CURRENT_LIST_DIR}/VideoBench.cpp DEPS video renderer Qt6::Gui)
