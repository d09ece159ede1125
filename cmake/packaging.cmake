# Installation layout and package settings shared by every platform; the
# platform's own files and package kind come from its file below.
include(GNUInstallDirs)

# The window's print module: beside the programs on Windows, with the
# program's own library files on Linux.
if(WIN32)
    set(VELMARIS_PRINT_MODULE_DIR ${CMAKE_INSTALL_BINDIR})
else()
    set(VELMARIS_PRINT_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/velmaris)
endif()
cmake_path(ABSOLUTE_PATH VELMARIS_PRINT_MODULE_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE VELMARIS_PRINT_MODULE_FULL_DIR)

# Debian wants package names in lower case; Windows shows the program's name.
if(WIN32)
    set(CPACK_PACKAGE_NAME ${VELMARIS_PROGRAM_NAME})
else()
    string(TOLOWER ${VELMARIS_PROGRAM_NAME} CPACK_PACKAGE_NAME)
endif()
set(CPACK_PACKAGE_VENDOR ${VELMARIS_PROGRAM_NAME})
set(CPACK_PACKAGE_CONTACT "${VELMARIS_PROGRAM_NAME} <velmaris@velmaris.ru>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${VELMARIS_PROGRAM_TITLE})
set(CPACK_PACKAGE_VERSION ${VELMARIS_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${VELMARIS_PROGRAM_NAME})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${VELMARIS_PROGRAM_NAME})
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE)
    include(${CMAKE_CURRENT_LIST_DIR}/package_linux.cmake)
elseif(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/package_windows.cmake)
endif()

if(VELMARIS_GUI)
    include(CPack)
endif()
