# The Linux desktop: desktop entry, MIME package, AppStream metainfo, icons
# and manual page, installed under share/ and packed as a .deb. The file type
# registration of the program writes the same desktop entry and MIME package
# into the user's own folders: both come from the templates in dist/linux,
# filled in from the program's identity (program_identity.cmake).

set(velmaris_dist ${PROJECT_SOURCE_DIR}/dist/linux)
set(VELMARIS_DESKTOP_FILES_DIR ${PROJECT_BINARY_DIR}/dist)

# As installed: started by name from PATH.
set(VELMARIS_EXEC velmaris)
configure_file(${velmaris_dist}/velmaris.desktop.in ${VELMARIS_DESKTOP_FILES_DIR}/${VELMARIS_APP_ID}.desktop @ONLY)
# As the registration writes it: the program's own path goes in place of @program@.
set(VELMARIS_EXEC "@program@")
configure_file(${velmaris_dist}/velmaris.desktop.in ${VELMARIS_DESKTOP_FILES_DIR}/registered/${VELMARIS_APP_ID}.desktop
               @ONLY)
unset(VELMARIS_EXEC)
configure_file(${velmaris_dist}/velmaris.mime.xml.in ${VELMARIS_DESKTOP_FILES_DIR}/${VELMARIS_APP_ID}.xml @ONLY)
configure_file(${velmaris_dist}/velmaris.metainfo.xml.in ${VELMARIS_DESKTOP_FILES_DIR}/${VELMARIS_APP_ID}.metainfo.xml
               @ONLY)

if(NOT VELMARIS_GUI)
    return()
endif()

install(FILES ${VELMARIS_DESKTOP_FILES_DIR}/${VELMARIS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELMARIS_DESKTOP_FILES_DIR}/${VELMARIS_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${VELMARIS_DESKTOP_FILES_DIR}/${VELMARIS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
    install(FILES ${velmaris_dist}/icons/velmaris-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${VELMARIS_APP_ID}.png)
endforeach()
install(FILES ${velmaris_dist}/icons/velmaris.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VELMARIS_APP_ID}.svg)
install(FILES ${velmaris_dist}/velmaris-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The .deb: the Qt 6 libraries come from dpkg-shlibdeps; the platform plugins
# (xcb, offscreen) are no library the programs link, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# What the menu command "Зарегистрировать расширение в системе" runs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils")
# Below the synopsis, which is CPACK_PACKAGE_DESCRIPTION_SUMMARY.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Оценка дел об уклонении от уплаты налогов по статьям 198 и 199 УК РФ:\n\
программа velmaris с окном и velmaris-cli для командной строки.")
