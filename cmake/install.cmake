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

# The manual page and the package's changelog go compressed, as man and Debian expect them; -n
# leaves the name and time out of the header, so that every build makes the same bytes.
configure_file(${MIRELTO_ROOT}/data/mirelto.6.in ${mirelto_data}/mirelto.6 @ONLY)
configure_file(${MIRELTO_ROOT}/data/changelog.Debian ${mirelto_data}/changelog.Debian COPYONLY)
foreach(name mirelto.6 changelog.Debian)
  add_custom_command(
    OUTPUT ${mirelto_data}/${name}.gz
    COMMAND gzip -9nkf ${mirelto_data}/${name}
    DEPENDS ${mirelto_data}/${name}
    VERBATIM)
  list(APPEND mirelto_data_files ${mirelto_data}/${name}.gz)
endforeach()

add_custom_target(desktop_files ALL DEPENDS ${mirelto_data_files} ${mirelto_icon_files})

# Where the binary goes: a prefix install puts it in bin/, which is on the user's PATH (~/.local/bin,
# /usr/local/bin); the package puts it where Debian keeps games. The menu entry runs it by name,
# so it finds either. The package's part is left out of a plain `cmake --install`.
install(TARGETS mirelto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT prefix)
install(TARGETS mirelto RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
# Stripped as Debian's own tools strip: the compilers' version notes are of no use in the package.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/mirelto\" COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${MIRELTO_ROOT}/data/copyright ${mirelto_data}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/mirelto COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${MIRELTO_ROOT}/data/lintian-overrides RENAME mirelto
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)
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
install(FILES ${mirelto_data}/mirelto.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package, from the same rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirelto)
set(CPACK_PACKAGE_VENDOR "Mirelto developers")
set(CPACK_PACKAGE_CONTACT "Mirelto developers <support@mirelto.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stone puzzle game against the clock")
# The long description: dpkg indents every line by one blank, and Debian keeps lines to 80.
set(CPACK_PACKAGE_DESCRIPTION
    "Drag domino-like stones onto the board and make touching halves match: equal\n\
pips, or one half equal to the other stone's total. Matched stones vanish;\n\
clear the board before the clock runs out. Points buy help, every tenth level\n\
is a trophy, and all sounds are made by the game.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# One package from the shared files and the package's own part, without the prefix's binary.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# The libraries come from the binary itself; a font is needed for every text on screen, and
# the Chinese, Japanese and Korean texts need a font with their scripts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-liberation2")
# SDL draws a window's title bar and borders itself under Wayland desktops that leave them to the
# program (GNOME's among them), through libdecor, whose drawing comes as a plugin of its own.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wqy-microhei)
include(CPack)
