# Setting up a data directory: the first run (init), the demonstration data (demo)
# and the own square file from the log (squares).
add_library(veldora_setup
  ${CMAKE_CURRENT_LIST_DIR}/first_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_countries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_station.cpp
  ${CMAKE_CURRENT_LIST_DIR}/own_square_file.cpp)
target_link_libraries(veldora_setup PUBLIC veldora_schema veldora_table veldora_base veldora_log)
# The shipped prefix table of this source tree, for a binary run from its
# build directory; a package's binary goes without this path of the machine
# it was built on.
option(VELDORA_SOURCE_DATA "Let the binary find the prefix table of its source tree" ON)
if(VELDORA_SOURCE_DATA)
  target_compile_definitions(veldora_setup PRIVATE VELDORA_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
endif()

target_link_libraries(veldora_app PUBLIC veldora_setup veldora_printer)
