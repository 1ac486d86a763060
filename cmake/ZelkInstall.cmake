# Installation as a desktop program, and its Debian package:
#   <prefix>/lib/zelk7/      the program folder: Zelk7, Zelk2 and Ruvel beside the shipped tables
#                            (templates/ and hex/ too), the help pages, the sounds, custom.txt and
#                            the window icon; the programs find it as the folder they run from
#   <prefix>/bin/            links to the three programs
#   <prefix>/share/applications, share/icons/hicolor   the desktop's menu entries and icons
# `cmake --install build` (prefix /usr/local unless told), `cpack -G DEB` in the build folder.
include(GNUInstallDirs)
set(ZELK_PROGRAM_FOLDER lib/zelk7)
set(ZELK_PROGRAMS Zelk7 Zelk2 Ruvel)

install(TARGETS ${ZELK_PROGRAMS} RUNTIME DESTINATION ${ZELK_PROGRAM_FOLDER})

# What the build places beside the programs, named by its sources (the folder also holds what
# tests and runs leave there, which is not installed).
set(built ${CMAKE_BINARY_DIR}/bin)
file(GLOB table_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/tables/*.tbl)
foreach(source IN LISTS table_sources)
    get_filename_component(table ${source} NAME_WE)
    file(STRINGS ${source} ships REGEX "^ships ")
    string(REGEX REPLACE "^ships +([a-z]+).*" "\\1" place "${ships}")
    if(place STREQUAL "program")
        install(FILES ${built}/${table}.dbf DESTINATION ${ZELK_PROGRAM_FOLDER})
    elseif(place STREQUAL "hex")
        install(FILES ${built}/hex/${table}.dbf DESTINATION ${ZELK_PROGRAM_FOLDER}/hex)
    else()
        install(FILES ${built}/templates/${place}/${table}.dbf
                DESTINATION ${ZELK_PROGRAM_FOLDER}/templates/${place})
    endif()
endforeach()
file(GLOB sounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/sounds/*.wav)
file(GLOB help_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/help/*.html)
install(FILES ${sounds} ${PROJECT_SOURCE_DIR}/data/custom.txt DESTINATION ${ZELK_PROGRAM_FOLDER})
install(FILES ${help_pages} DESTINATION ${ZELK_PROGRAM_FOLDER}/help)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/zelk7_48.png DESTINATION ${ZELK_PROGRAM_FOLDER}
        RENAME zelk_icon.png)

# The links in bin, relative so that the tree can move (a package, a staging folder).
foreach(program IN LISTS ZELK_PROGRAMS)
    install(CODE "
        set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(MAKE_DIRECTORY \"\${bin}\")
        file(CREATE_LINK ../${ZELK_PROGRAM_FOLDER}/${program} \"\${bin}/${program}\" SYMBOLIC)
        message(STATUS \"Installing: \${bin}/${program} -> ../${ZELK_PROGRAM_FOLDER}/${program}\")")
endforeach()

foreach(name zelk7 zelk2 ruvel)
    install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${name}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size 48 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${name}_${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${name}.png)
    endforeach()
endforeach()

# The Debian package: the shared libraries the programs link come from dpkg-shlibdeps; the
# packages they load at run time (SQL drivers, ODBC, time zones) are the lines of
# scripts/packages.txt marked "# runtime".
file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/packages.txt package_lines REGEX "#[ ]*runtime")
set(runtime_packages)
foreach(line IN LISTS package_lines)
    string(REGEX REPLACE "[ \t]*#.*" "" package "${line}")
    if(package)
        list(APPEND runtime_packages ${package})
    endif()
endforeach()
list(JOIN runtime_packages ", " runtime_depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelk7)
set(CPACK_PACKAGE_VENDOR "ZiziZez")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Data management for the ZiziZez data loggers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Zelk7 sets up, starts and downloads the data loggers over USB, serial, TCP/IP, modem "
       "and radio links, keeps the downloads as datasets, and shows, prints, exports and "
       "reports them; Zelk2 is the second data viewer; Ruvel starts the cable driver's set-up.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ZiziZez <support@zizizez.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${runtime_depends}")
set(CPACK_STRIP_FILES ON)
include(CPack)
