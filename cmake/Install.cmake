# cmake --install: the program folder as built, plus a launcher, a desktop entry, the icon
# and the udev rule that lets the logged-in user open the catalogued mice.
include(GNUInstallDirs)
set(CORVID_INSTALL_DIR lib/corvid)  # the launcher finds it as ../lib/corvid
install(DIRECTORY ${CORVID_PROGRAM_DIR}/ DESTINATION ${CORVID_INSTALL_DIR} USE_SOURCE_PERMISSIONS)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/assets/install/corvid DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/assets/install/corvid.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/install/70-corvid.rules DESTINATION lib/udev/rules.d)
install(CODE "
  set(icon \"${CORVID_PROGRAM_DIR}/skins/theme1/Corvid.png\")
  if(EXISTS \${icon})
    file(INSTALL \${icon} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps\"
         RENAME corvid.png)
  endif()")
