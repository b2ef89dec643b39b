# Run by cpack on the staged files of the Debian packages
# (CPACK_PRE_BUILD_SCRIPTS): each package gets its copyright file, in Debian's
# machine-readable format with the text of LICENSE, its Debian changelog and
# its lintian overrides.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(gzip_program gzip REQUIRED)

# LICENSE: a title line, "Copyright (c) YEAR HOLDER", then the licence text.
file(STRINGS "${CPACK_TKW_LICENSE}" license_lines)
set(copyright_holder "")
set(license_text "")
set(in_text FALSE)
foreach(line IN LISTS license_lines)
  if(NOT in_text AND line MATCHES "^Copyright \\(c\\) (.+)$")
    set(copyright_holder "${CMAKE_MATCH_1}")
    set(in_text TRUE)
  elseif(in_text)
    if(line STREQUAL "")
      string(APPEND license_text " .\n")
    else()
      string(APPEND license_text " ${line}\n")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" license_text "${license_text}")
if(NOT copyright_holder OR NOT license_text)
  message(FATAL_ERROR "${CPACK_TKW_LICENSE}: no \"Copyright (c)\" line followed by the licence text")
endif()
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}

Files: *
Copyright: ${copyright_holder}
License: Expat
${license_text}")

# The date of the build, or SOURCE_DATE_EPOCH's for a reproducible one.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog "${CPACK_DEBIAN_PACKAGE_SOURCE} (${CPACK_DEBIAN_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium

  * Release ${CPACK_DEBIAN_PACKAGE_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${changelog_date}
")

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(NOT package OR NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "no staged files for the component ${component} (package ${package}) in ${root}")
  endif()
  set(doc "${root}/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  file(WRITE "${doc}/copyright" "${copyright}")
  file(WRITE "${doc}/changelog.Debian" "${changelog}")
  execute_process(COMMAND ${gzip_program} -9nf "${doc}/changelog.Debian" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${doc}/changelog.Debian failed")
  endif()
  file(CHMOD "${doc}/copyright" "${doc}/changelog.Debian.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # Overrides are lines "<package>: <tag> ..."; each package gets its own.
  file(STRINGS "${CPACK_TKW_LINTIAN_OVERRIDES}" overrides REGEX "^${package}: ")
  if(overrides)
    set(overrides_dir "${root}/share/lintian/overrides")
    file(MAKE_DIRECTORY "${overrides_dir}")
    list(JOIN overrides "\n" overrides)
    file(WRITE "${overrides_dir}/${package}" "${overrides}\n")
    file(CHMOD "${overrides_dir}/${package}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
