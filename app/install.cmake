# Desktop integration: a launcher that passes documents to the program, the
# .zd document type and the icon. Included by app/CMakeLists.txt.
include(GNUInstallDirs)
set(ZELVO_APP_DIR ${CMAKE_CURRENT_LIST_DIR})
install(FILES ${ZELVO_APP_DIR}/desktop/zelvodata.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELVO_APP_DIR}/desktop/zelvodata-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME zelvodata.xml)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/zelvodata.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/zelvodata.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-zelvodata.svg)

# Refresh the desktop's caches when installing into the live system; a staged
# install (DESTDIR, packaging) leaves that to the package's own triggers.
install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
        find_program(ZELVO_UPDATE_MIME update-mime-database)
        if(ZELVO_UPDATE_MIME)
            execute_process(COMMAND \${ZELVO_UPDATE_MIME} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\"
                            TIMEOUT 60 OUTPUT_QUIET ERROR_QUIET)
        endif()
        find_program(ZELVO_UPDATE_DESKTOP update-desktop-database)
        if(ZELVO_UPDATE_DESKTOP)
            execute_process(COMMAND \${ZELVO_UPDATE_DESKTOP} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
                            TIMEOUT 60 OUTPUT_QUIET ERROR_QUIET)
        endif()
    endif()
")
