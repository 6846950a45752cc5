# The Debian packages, one per use, from one `cpack -G DEB` in the build folder:
# orbelle-render_<version>_amd64.deb (the command line, no Qt), orbelle_<version>_amd64.deb (the
# desktop program) and orbelle-lv2_<version>_amd64.deb (the plug-in). Each install rule names its
# package as its COMPONENT; a package whose component this build installs nothing into (the
# desktop without Qt, the plug-in before its bundle) is left out rather than made empty.
set(ORBELLE_PACKAGES orbelle-render orbelle orbelle-lv2)
get_cmake_property(ORBELLE_INSTALLED_COMPONENTS COMPONENTS)
set(CPACK_COMPONENTS_ALL)
foreach(package ${ORBELLE_PACKAGES})
  if(package IN_LIST ORBELLE_INSTALLED_COMPONENTS)
    list(APPEND CPACK_COMPONENTS_ALL ${package})
  endif()
endforeach()

# Every package carries the licence and the change log in its own doc folder, the log
# compressed as Debian keeps it.
set(ORBELLE_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${ORBELLE_CHANGELOG_GZ}
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${CMAKE_CURRENT_LIST_DIR}/changelog
          ${ORBELLE_CHANGELOG_GZ}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  VERBATIM)
add_custom_target(orbelle_changelog ALL DEPENDS ${ORBELLE_CHANGELOG_GZ})
foreach(package ${CPACK_COMPONENTS_ALL})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${ORBELLE_CHANGELOG_GZ}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${package})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME orbelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Orbelle developers <orbelle@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ORBELLE-RENDER_PACKAGE_NAME orbelle-render)
set(CPACK_DEBIAN_ORBELLE-RENDER_DESCRIPTION
    "stereo and spatial sound effects for WAV recordings, command line
orbelle-render gives a PCM WAV recording one of ten stereo or spatial effects
(wide space, pitch separation, 3D sound-image movement, sound-image rotation,
power-up stereo, surround, hall echo, street echo, chorus and one-side phase
inversion), one file or a batch of files at a time, without a window. It reads
files, pipes and standard input in bounded memory and writes byte for byte
what the Orbelle desktop program writes with the same settings.
.
This package needs no graphical libraries and suits render servers.")

set(CPACK_DEBIAN_ORBELLE_PACKAGE_NAME orbelle)
set(CPACK_DEBIAN_ORBELLE_DESCRIPTION
    "stereo and spatial sound effects for WAV recordings, desktop program
Orbelle gives an existing PCM WAV recording one of ten stereo or spatial
effects (wide space, pitch separation, 3D sound-image movement, sound-image
rotation, power-up stereo, surround, hall echo, street echo, chorus and
one-side phase inversion), each in its own dialog with a Japanese or English
interface, to build, play and save the result.
.
This package holds the desktop program with its help, icons, desktop entry
and software-centre entry; orbelle-render applies the same effects without a
window.")
# The dialogs are laid out in this font; the libraries come from dpkg-shlibdeps.
set(CPACK_DEBIAN_ORBELLE_PACKAGE_DEPENDS
    "orbelle-render (= ${PROJECT_VERSION}), fonts-ipafont-gothic")
set(CPACK_DEBIAN_ORBELLE_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
if(orbelle IN_LIST CPACK_COMPONENTS_ALL)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/orbelle.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME orbelle COMPONENT orbelle)
endif()

set(CPACK_DEBIAN_ORBELLE-LV2_PACKAGE_NAME orbelle-lv2)
set(CPACK_DEBIAN_ORBELLE-LV2_DESCRIPTION
    "stereo and spatial sound effects for WAV recordings, LV2 plug-ins
The Orbelle effects (wide space, pitch separation, 3D sound-image movement,
sound-image rotation, power-up stereo, surround, hall echo, street echo, chorus
and one-side phase inversion) as LV2 plug-ins for hosts such as Ardour and
Audacity, giving the same samples as orbelle-render.")
include(CPack)
