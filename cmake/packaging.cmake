# Packages of Velmaris (cpack in a build folder): what all of them say about
# the program. The platform's own file adds its generators and details.
set(CPACK_PACKAGE_NAME Velmaris)
set(CPACK_PACKAGE_VENDOR Korvalen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velmaris: assessment of tax evasion cases (arts. 198, 199 of the Criminal Code of Russia)")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Velmaris)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Velmaris)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/package_windows.cmake)
endif()

include(CPack)
