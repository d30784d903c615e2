# Install rules: cmake --install BUILD --prefix PREFIX (DESTDIR honoured).
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)

install(TARGETS veldora RUNTIME DESTINATION ${VELDORA_BIN_DIR})
list(TRANSFORM VELDORA_SHIPPED_FILES PREPEND ${CMAKE_SOURCE_DIR}/data/ OUTPUT_VARIABLE veldora_shipped)
install(FILES ${veldora_shipped} DESTINATION ${VELDORA_SHARE_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/man/veldora.1 DESTINATION ${VELDORA_MAN_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/completion/veldora.bash DESTINATION ${VELDORA_COMPLETION_DIR} RENAME veldora)
