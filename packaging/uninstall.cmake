# Removes what packaging/install.cmake installs:
#   cmake -DPREFIX=/usr/local [-DDESTDIR=/tmp/root] -P packaging/uninstall.cmake
# Folders other programs share (bin, the manual's) stay; share/veldora goes
# when it is left empty.
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
if(NOT PREFIX)
  message(FATAL_ERROR "uninstall: PREFIX is not set")
endif()
set(root "${DESTDIR}${PREFIX}")

set(files "${root}/${VELDORA_BIN_DIR}/veldora"
          "${root}/${VELDORA_MAN_DIR}/veldora.1"
          "${root}/${VELDORA_COMPLETION_DIR}/veldora")
foreach(f IN LISTS VELDORA_SHIPPED_FILES)
  list(APPEND files "${root}/${VELDORA_SHARE_DIR}/${f}")
endforeach()

foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    file(REMOVE "${f}")
    if(EXISTS "${f}")
      message(FATAL_ERROR "uninstall: cannot remove ${f}")
    endif()
    message(STATUS "removed ${f}")
  endif()
endforeach()
file(GLOB left LIST_DIRECTORIES true "${root}/${VELDORA_SHARE_DIR}/*" "${root}/${VELDORA_SHARE_DIR}/.*")
if(IS_DIRECTORY "${root}/${VELDORA_SHARE_DIR}" AND NOT left)
  file(REMOVE_RECURSE "${root}/${VELDORA_SHARE_DIR}")
  message(STATUS "removed ${root}/${VELDORA_SHARE_DIR}")
endif()
