# The printer target of the reports: a file or a command fed through a pipe.
add_library(veldora_printer ${CMAKE_CURRENT_LIST_DIR}/printer.cpp)
target_link_libraries(veldora_printer PUBLIC veldora_base)
