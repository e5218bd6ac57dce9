# Install rules and the Debian package: binary, menu entry, software-centre listing, icons, manual.
include(GNUInstallDirs)

add_subdirectory(${MIRELTO_ROOT}/tools ${CMAKE_BINARY_DIR}/tools)

set(MIRELTO_APP_ID org.mirelto.Mirelto)
set(MIRELTO_RELEASE_DATE 2026-12-18)
set(MIRELTO_ICON_SIZES 16 24 32 48 64 128 256 512)
set(mirelto_data ${CMAKE_BINARY_DIR}/data)

# Menu entry and listing: their translated lines come from the catalogue, so they follow it.
configure_file(${MIRELTO_ROOT}/data/${MIRELTO_APP_ID}.metainfo.xml.in
               ${mirelto_data}/${MIRELTO_APP_ID}.metainfo.xml.in @ONLY)
foreach(template
    ${MIRELTO_ROOT}/data/${MIRELTO_APP_ID}.desktop.in
    ${mirelto_data}/${MIRELTO_APP_ID}.metainfo.xml.in)
  get_filename_component(name ${template} NAME_WLE)
  add_custom_command(
    OUTPUT ${mirelto_data}/${name}
    COMMAND fill_translations ${template} ${mirelto_data}/${name}
    DEPENDS fill_translations ${template}
    COMMENT "Filling ${name} from the catalogue"
    VERBATIM)
  list(APPEND mirelto_data_files ${mirelto_data}/${name})
endforeach()

# The icon, painted by the stone painter at every size the desktop asks for.
set(mirelto_icons ${CMAKE_BINARY_DIR}/icons/hicolor)
set(mirelto_icon_files ${mirelto_icons}/scalable/apps/${MIRELTO_APP_ID}.svg)
foreach(size ${MIRELTO_ICON_SIZES})
  list(APPEND mirelto_icon_files ${mirelto_icons}/${size}x${size}/apps/${MIRELTO_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${mirelto_icon_files}
  COMMAND make_icon ${mirelto_icons} ${MIRELTO_ICON_SIZES}
  DEPENDS make_icon
  COMMENT "Painting the icon"
  VERBATIM)

configure_file(${MIRELTO_ROOT}/data/mirelto.6.in ${mirelto_data}/mirelto.6 @ONLY)

add_custom_target(desktop_files ALL DEPENDS ${mirelto_data_files} ${mirelto_icon_files})

install(TARGETS mirelto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${mirelto_data}/${MIRELTO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${mirelto_data}/${MIRELTO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${mirelto_icons}/scalable/apps/${MIRELTO_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${MIRELTO_ICON_SIZES})
  install(FILES ${mirelto_icons}/${size}x${size}/apps/${MIRELTO_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${mirelto_data}/mirelto.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package, from the same rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirelto)
set(CPACK_PACKAGE_VENDOR "Mirelto developers")
set(CPACK_PACKAGE_CONTACT "Mirelto developers <support@mirelto.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stone puzzle game against the clock")
set(CPACK_PACKAGE_DESCRIPTION
    "Drag domino-like stones onto the board and make touching halves match: equal pips, or one\n\
half equal to the other stone's total. Matched stones vanish; clear the board before the clock\n\
runs out. Points buy help, every tenth level is a trophy, and all sounds are made by the game.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# The libraries come from the binary itself; a font is needed for every text on screen, and
# the Chinese, Japanese and Korean texts need a font with their scripts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wqy-microhei)
include(CPack)
