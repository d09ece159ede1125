# Windows builds: the programs run from the build folder laid out as they are
# installed, so that the tests run them under Wine as a user would:
#   bin/           the programs, the print module, the compiler's runtime DLLs
#                  and Qt's DLLs
#   plugins/       the Qt plugins they load
#   translations/  Qt's own Russian texts
# bin/qt.conf tells Qt where the other two are.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
file(WRITE ${CMAKE_BINARY_DIR}/bin/qt.conf "[Paths]\nPrefix = ..\n")

# The compiler's runtime DLLs, wherever the compiler keeps them, copied
# without their symbols (libstdc++ shrinks from 23 MB to 2).
add_custom_target(velmaris_windows_runtime ALL COMMENT "Copying the runtime DLLs beside the programs")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${dll} of ${CMAKE_CXX_COMPILER} not found")
    endif()
    get_filename_component(path "${path}" REALPATH)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/${dll}
        COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${CMAKE_BINARY_DIR}/bin/${dll} ${path}
        DEPENDS ${path} VERBATIM)
    target_sources(velmaris_windows_runtime PRIVATE ${CMAKE_BINARY_DIR}/bin/${dll})
    install(FILES ${CMAKE_BINARY_DIR}/bin/${dll} DESTINATION bin)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/bin/qt.conf DESTINATION bin)
set(CPACK_STRIP_FILES ON)

# Qt's DLLs, the plugins the programs load and the Russian texts of Qt's own
# dialogs and buttons.
function(velmaris_deploy_qt)
    set(dlls)
    foreach(module Core Gui Widgets Xml PrintSupport)
        list(APPEND dlls $<TARGET_FILE:Qt6::${module}>)
    endforeach()
    add_custom_command(TARGET velmaris_windows_runtime POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${CMAKE_BINARY_DIR}/bin VERBATIM)
    install(FILES ${dlls} DESTINATION bin)

    # The windows platform for the user, offscreen for tests; the native
    # style; the ICO reader for the program's icon files.
    foreach(entry platforms:QWindowsIntegrationPlugin platforms:QOffscreenIntegrationPlugin
                  styles:QWindowsVistaStylePlugin imageformats:QICOPlugin)
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 folder)
        list(GET entry 1 plugin)
        add_custom_command(TARGET velmaris_windows_runtime POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/plugins/${folder}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${plugin}>
                    ${CMAKE_BINARY_DIR}/plugins/${folder}
            VERBATIM)
        install(FILES $<TARGET_FILE:Qt6::${plugin}> DESTINATION plugins/${folder})
    endforeach()

    find_file(VELMARIS_QT_RUSSIAN qtbase_ru.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH
              DOC "Qt's Russian texts (Debian: qt6-translations-l10n)")
    if(VELMARIS_QT_RUSSIAN)
        add_custom_command(TARGET velmaris_windows_runtime POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/translations
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELMARIS_QT_RUSSIAN} ${CMAKE_BINARY_DIR}/translations
            VERBATIM)
        install(FILES ${VELMARIS_QT_RUSSIAN} DESTINATION translations)
    else()
        message(WARNING "qtbase_ru.qm not found: Qt's dialogs will speak English")
    endif()
endfunction()
