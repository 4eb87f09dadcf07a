# `cpack` in a build folder makes a Debian package that apt installs with what it needs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME changecam)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Two-camera change watcher")
set(CPACK_PACKAGE_DESCRIPTION "Shows for each of two cameras a live preview, a captured \
background and, once a second, a black-and-white mask of what changed against it. Cameras are \
Video4Linux2 devices, network streams, video files or a built-in test scene.")
set(CPACK_PACKAGE_CONTACT "changecam developers <changecam@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_STRIP_FILES ON)
# The libraries linked come from dpkg-shlibdeps; what is only loaded at run time is named here:
# the GStreamer elements behind the cameras, streams and files, and a font with the Chinese
# captions of the window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav, fonts-wqy-microhei")
# Qt's Wayland platform: without it the program needs an X server (XWayland on a Wayland desktop).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
