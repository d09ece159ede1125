# The Windows packages: an NSIS installer and a ZIP of the same folder tree
# (bin/ with the programs, Qt's and the compiler's DLLs and qt.conf; plugins/;
# translations/; the icon). The installer installs for the current user
# only, without administrator rights, and its uninstaller also takes away
# the file type entries that this installation's program made for the user.
# Built here on Linux with makensis (Debian: nsis).
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_SYSTEM_NAME win64)

install(FILES ${PROJECT_SOURCE_DIR}/ui/icons/velmaris.ico DESTINATION .)

# Our own installer script (cmake/windows/NSIS.template.in): CMake's stock
# one asks for administrator rights and installs for all users.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
set(CPACK_NSIS_PACKAGE_NAME ${VELMARIS_PROGRAM_NAME})
set(CPACK_NSIS_DISPLAY_NAME "${VELMARIS_PROGRAM_NAME} ${VELMARIS_VERSION}")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/ui/icons/velmaris.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/ui/icons/velmaris.ico)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# The file type keys the program writes under HKEY_CURRENT_USER\Software\Classes.
set(CPACK_NSIS_VELMARIS_FILE_TYPE ${VELMARIS_COMPANY})
set(CPACK_NSIS_VELMARIS_EXTENSION .${VELMARIS_DOCUMENT_EXTENSION})
