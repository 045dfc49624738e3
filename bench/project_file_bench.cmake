# Project file under hostile content: refusal of deep and attribute-rich files, saving of
# texts full of characters to escape, validation of absurdly long numeric fields.
tavrimond_bench(project_file_bench ${CMAKE_CURRENT_LIST_DIR}/project_file_bench.cpp DEPS data)
