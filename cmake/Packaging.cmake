# Packages made by `cpack` from the install components (cmake/Install.cmake):
#   Linux    Debian packages: libtkwdec32-1 (runtime), libtkwdec32-dev
#            (development, needs the runtime) and tkw-tools (programs)
#   Windows  one zip archive for the target (win64 or win32): the DLL, its
#            import library and .def file, the header and the programs
if(NOT TARGET tkwDec32)
  return()
endif()

# Whoever distributes the packages names themselves here (Maintainer field).
set(TKW_PACKAGE_CONTACT "the tkw authors <tkw@example.org>" CACHE STRING "Maintainer of the packages: Name <address>")

set(CPACK_PACKAGE_NAME tkw)
set(CPACK_PACKAGE_VENDOR "the tkw authors")
set(CPACK_PACKAGE_CONTACT "${TKW_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Decoding, archives, playback and mixing of .tkw sounds")
  set(CPACK_COMPONENTS_ALL runtime development programs)
  # One archive with the three components (not the package files).
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # The packages follow Debian's layout: the library in the multiarch folder
  # (lib/<triplet>, which GNUInstallDirs chooses for the prefix /usr only, so
  # cpack refuses a build configured for another prefix), stripped programs
  # and library, compressed man pages (cmake/ManPages.cmake), and in each
  # package's documentation folder the copyright file and the Debian
  # changelog (cmake/DebianDocs.cmake). lintian checks them
  # (scripts/package-checks); cmake/debian/lintian-overrides says what it is
  # told to accept, and why.
  if(CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
    set(CPACK_TKW_LAYOUT_PROBLEM
        "the Debian packages need the library in lib/${CMAKE_LIBRARY_ARCHITECTURE}, this build puts it in ${CMAKE_INSTALL_LIBDIR}: configure with -DCMAKE_INSTALL_PREFIX=/usr")
  endif()
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake)
  set(CPACK_GENERATOR DEB)
  set(CPACK_COMPONENTS_ALL runtime development programs)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SOURCE tkw)
  # Stripped, without -dbgsym packages: the md5sums CPack 3.25 writes into
  # those list the staging folder's absolute paths, which dpkg cannot check.
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianDocs.cmake)
  set(CPACK_TKW_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_TKW_LINTIAN_OVERRIDES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides)
  # Depends from the libraries the binaries link (dpkg-shlibdeps, of
  # dpkg-dev); our own library is found in the build tree.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/src)
  set(tkw_runtime_package libtkwdec32-${PROJECT_VERSION_MAJOR})
  set(tkw_exact "${tkw_runtime_package} (= ${PROJECT_VERSION}-1)")

  # Descriptions: the first line is the synopsis, the rest the long text.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${tkw_runtime_package})
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
      "decoding, archives, playback and mixing of .tkw sounds\nThe tkwDec32 shared library: decoding of .tkw sounds, numbered sound\narchives (.tkr), lists and single files, and playback and mixing of\nthem, for host programs.")
  # A shlibs file, and ldconfig run on install and removal.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtkwdec32-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${tkw_exact}")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
      "development files of the tkwDec32 library\nThe header, the CMake package (tkw::tkwDec32) and the pkg-config file\nof the tkwDec32 library, which decodes and plays .tkw sounds.")

  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME tkw-tools)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "${tkw_exact}")
  set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
      "encoder, archive converter and players of .tkw sounds\ntkwEncoder encodes wave files into .tkw sounds, TkrConverter packs them\ninto .tkr archives, TkrPassword changes an archive's password, tkwdec\ndecodes sounds and archives to wave files and tkwplay plays them.")
endif()

include(CPack)
