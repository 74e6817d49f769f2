# What a desktop and Debian's tools expect of an installed program besides the
# program and its data: the manual page, the desktop entry and its icon, the
# copyright and changelog, and the Debian package that holds it all (make deb).

set(packaging_dir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
find_program(GZIP_EXECUTABLE gzip REQUIRED)

# The manual page and the changelog carry the version; Debian keeps both gzipped
# (-n: no name or time in the header, so the same sources give the same bytes).
foreach(page salescourse.1 changelog)
  configure_file(${packaging_dir}/${page} ${packaging_out}/${page} @ONLY)
  add_custom_command(OUTPUT ${packaging_out}/${page}.gz
    COMMAND ${GZIP_EXECUTABLE} -9nf -k ${packaging_out}/${page}
    DEPENDS ${packaging_out}/${page}
    COMMENT "Compressing ${page}" VERBATIM)
  list(APPEND packaging_files ${packaging_out}/${page}.gz)
endforeach()

# The icon: the demo's course logo, made at build time at the sizes a desktop asks for.
add_executable(salescourse_icon ${packaging_dir}/make_icon.cpp)
target_link_libraries(salescourse_icon PRIVATE PNG::PNG)
set(icon_sizes 48 128 256)
foreach(icon_size ${icon_sizes})
  set(icon ${packaging_out}/icons/${icon_size}/salescourse.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/${icon_size}
    COMMAND salescourse_icon ${CMAKE_CURRENT_SOURCE_DIR}/courses/demo/LOGO.png ${icon_size} ${icon}
    DEPENDS salescourse_icon ${CMAKE_CURRENT_SOURCE_DIR}/courses/demo/LOGO.png
    COMMENT "Making the ${icon_size}x${icon_size} icon from the course logo" VERBATIM)
  list(APPEND packaging_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${icon_size}x${icon_size}/apps)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${packaging_files})

install(FILES ${packaging_out}/salescourse.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_dir}/salescourse.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/copyright ${packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack -G DEB` in a build configured for /usr (make deb).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME salescourse)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the salescourse developers")
set(CPACK_PACKAGE_CONTACT "salescourse developers <maintainers@users.noreply.c-seed-56095986.example>"
  CACHE STRING "the package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for an interactive sales-training course")
# The long description under the summary (CPack indents each line by one space).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "salescourse plays an interactive sales-training course, written for the
colour PC screens of its day, from the course's own files: the learner sees
the screens as they were drawn, in code page 437 text and 320x200 graphics,
and types on today's keyboard. It plays in a window, in a terminal, as plain
text lines for screen readers, or headless from a key script.
.
It also writes a course as a static web site or as a SCORM package for a
learning-management system, and gives authors the tools to build, check and
take apart a course's files. A demo course on selling with OBF charts is
included.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read at run time besides the libraries: the screen fonts, and the PDF sheets' font.
# libgvc6 (found by shlibdeps too) holds the Graphviz plugins `map` loads: dot's layout and SVG.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "console-data, fonts-dejavu-core, libgvc6")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, python3")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
