# cmake --install: the program folder with what the program needs, launchers on the PATH, the
# desktop entry, the icon theme files, the AppStream metadata, the man pages, bash completion
# and the udev rule that lets the logged-in user open the catalogued mice. cpack turns the
# same installation into a Debian package (scripts/package.sh).
include(GNUInstallDirs)

set(CORVID_INSTALL_DIR lib/corvid)
# Names the desktop entry and the AppStream component.
set(CORVID_APP_ID io.github.corvid.Corvid)
set(install_source ${PROJECT_SOURCE_DIR}/assets/install)
set(install_build ${CMAKE_BINARY_DIR}/install)

# The program folder. The programs and the toolkit go through install(TARGETS) so that
# `cmake --install --strip` and the package strip them; the data is copied as built, without
# the folder READMEs and without the toolkit's gallery, a developer's tool.
set(folder_targets corvidctl tessel)
set(folder_target_files corvidctl libtessel.so)
if(TARGET Corvid)
  list(APPEND folder_targets Corvid)
  list(APPEND folder_target_files Corvid)
endif()
install(TARGETS ${folder_targets}
        RUNTIME DESTINATION ${CORVID_INSTALL_DIR}
        LIBRARY DESTINATION ${CORVID_INSTALL_DIR})
set(folder_exclusions "")
foreach(name README* *.md)
  list(APPEND folder_exclusions PATTERN ${name} EXCLUDE)
endforeach()
# The programs by their full path: a PATTERN "Corvid" would also match the program folder
# itself (build/Corvid) and leave the whole folder out.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" program_dir_regex "${CORVID_PROGRAM_DIR}")
foreach(name tessel-gallery ${folder_target_files})
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" name_regex "${name}")
  list(APPEND folder_exclusions REGEX "^${program_dir_regex}/${name_regex}$" EXCLUDE)
endforeach()
install(DIRECTORY ${CORVID_PROGRAM_DIR}/ DESTINATION ${CORVID_INSTALL_DIR} USE_SOURCE_PERMISSIONS
        ${folder_exclusions})

# Launchers on the PATH: they find the program folder relative to where they are.
file(RELATIVE_PATH CORVID_FOLDER_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CORVID_INSTALL_DIR})
foreach(launcher corvid corvidctl)
  configure_file(${install_source}/${launcher}.in ${install_build}/${launcher} @ONLY)
  install(PROGRAMS ${install_build}/${launcher} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Desktop integration.
install(FILES ${install_source}/corvid.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${CORVID_APP_ID}.desktop)
configure_file(${install_source}/corvid.metainfo.xml.in ${install_build}/${CORVID_APP_ID}.metainfo.xml @ONLY)
install(FILES ${install_build}/${CORVID_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
get_target_property(icon_theme_dir corvid_desktop_icons ICON_THEME_DIR)
install(DIRECTORY ${icon_theme_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${install_source}/corvidctl.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME corvidctl)

# The udev rule. udev reads its own folder (pkg-config udev's udevdir), /etc and /run, so a
# system installation puts the rule there even when that lies outside the prefix. A prefix
# of one's own keeps the rule inside it and the installation says how to add it by hand.
# CORVID_UDEV_RULES_DIR (absolute, or relative to the prefix) overrides both.
pkg_get_variable(udev_dir udev udevdir)
if(NOT udev_dir)  # no udev.pc (package udev): the folder of merged-/usr systems
  set(udev_dir /usr/lib/udev)
endif()
set(CORVID_UDEV_RULES_DIR "" CACHE STRING
    "Folder for 70-corvid.rules; empty: ${udev_dir}/rules.d for the prefixes /usr, /usr/local and /opt/..., else <prefix>/lib/udev/rules.d")
install(CODE "
  set(CORVID_UDEV_RULE \"${install_source}/70-corvid.rules\")
  set(CORVID_SYSTEM_UDEV_RULES_DIR \"${udev_dir}/rules.d\")
  set(CORVID_UDEV_RULES_DIR \"${CORVID_UDEV_RULES_DIR}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallUdevRule.cmake)
# tests/install checks the installation against the same choices.
if(TARGET test_install)
  target_compile_definitions(test_install PRIVATE
    CORVID_APP_ID="${CORVID_APP_ID}"
    CORVID_SYSTEM_UDEV_RULES_DIR="${udev_dir}/rules.d"
    CORVID_UDEV_RULES_OVERRIDE="${CORVID_UDEV_RULES_DIR}")
endif()

# Man pages: the rule's folder as a system installation has it.
if(CORVID_UDEV_RULES_DIR)
  set(CORVID_SHOWN_UDEV_RULES_DIR ${CORVID_UDEV_RULES_DIR})
else()
  set(CORVID_SHOWN_UDEV_RULES_DIR ${udev_dir}/rules.d)
endif()
set(CORVID_SHOWN_PROGRAM_DIR /usr/${CORVID_INSTALL_DIR})
foreach(page corvid corvidctl)
  configure_file(${install_source}/${page}.1.in ${install_build}/${page}.1 @ONLY)
  install(FILES ${install_build}/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The Debian package: scripts/package.sh -> build/corvid_<version>_<arch>.deb. The package
# installs into /usr through DESTDIR, so the udev rule takes the system's folder.
set(CORVID_PACKAGE_MAINTAINER "Corvid developers <corvid@localhost>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvid)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure the Ardenza V4 Max gaming mouse")
set(CPACK_PACKAGE_CONTACT ${CORVID_PACKAGE_MAINTAINER})
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Corvid sets what the Ardenza V4 Max gaming mouse keeps in its own memory: DPI
levels and their colours, report rate, button functions, macros, on-board
profiles and light modes, by USB cable or through the 2.4 GHz receiver. The
package brings the window program corvid, the command-line front end
corvidctl and a udev rule that lets the logged-in user open the mouse.")
foreach(script postinst postrm)
  configure_file(${install_source}/debian/${script} ${install_build}/debian/${script} COPYONLY)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${install_build}/debian/postinst ${install_build}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
