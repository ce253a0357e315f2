# What `cmake --install` puts beside the executable: the desktop entry, named after the
# identifier the program gives itself as its desktop file name, and the window icon's drawing at
# the icon theme's sizes.

set(desktop_file ${CMAKE_CURRENT_BINARY_DIR}/${AURELO_APP_ID}.desktop)
configure_file(${CMAKE_CURRENT_LIST_DIR}/aurelo.desktop.in ${desktop_file} @ONLY)
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The software centre's entry, which names the desktop entry above as its launchable.
set(metainfo_file ${CMAKE_CURRENT_BINARY_DIR}/${AURELO_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/aurelo.metainfo.xml.in ${metainfo_file} @ONLY)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set_property(GLOBAL PROPERTY AURELO_METAINFO_FILE ${metainfo_file})

set(theme_icons "")
foreach(size 32 128 256)
    set(png_dir ${CMAKE_CURRENT_BINARY_DIR}/hicolor/${size}x${size})
    set(png ${png_dir}/${AURELO_APP_ID}.png)
    add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
        COMMAND aurelo-icon-render ${size} ${png}
        DEPENDS aurelo-icon-render
        COMMENT "Drawing the ${size} px application icon"
        VERBATIM)
    list(APPEND theme_icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(aurelo_theme_icons ALL DEPENDS ${theme_icons})
