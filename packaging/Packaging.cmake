# The Debian package: `cpack -G DEB` in the build folder gives orbelle_<version>_amd64.deb,
# which holds whatever the install rules install, under /usr, with its dependencies worked out
# by dpkg-shlibdeps.
set(ORBELLE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orbelle)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${ORBELLE_DOC_DIR})
# Debian keeps a package's change log compressed, as changelog.gz.
set(ORBELLE_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${ORBELLE_CHANGELOG_GZ}
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${CMAKE_CURRENT_LIST_DIR}/changelog
          ${ORBELLE_CHANGELOG_GZ}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  VERBATIM)
add_custom_target(orbelle_changelog ALL DEPENDS ${ORBELLE_CHANGELOG_GZ})
install(FILES ${ORBELLE_CHANGELOG_GZ} DESTINATION ${ORBELLE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Orbelle developers <orbelle@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo and spatial sound effects for WAV recordings")
set(CPACK_PACKAGE_DESCRIPTION
    "Orbelle gives an existing PCM WAV recording one of ten stereo or spatial
effects (wide space, pitch separation, 3D sound-image movement, sound-image
rotation, power-up stereo, surround, hall echo, street echo, chorus and
one-side phase inversion), each in its own dialog with a Japanese or English
interface. The command orbelle-render applies any effect to many files without
a window, byte for byte as the dialogs do.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The dialogs are laid out in this font; the libraries come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
include(CPack)
