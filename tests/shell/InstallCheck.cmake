# Installs the build into a fresh folder and checks that the program with serials-admin beside
# it, its desktop entry, its icon, its configuration files and the agreement text are there,
# that the entry names the installed program and icon, and that installing again keeps an
# edited configuration file and an edited agreement text.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -P InstallCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(entry "${PREFIX}/share/applications/serials.desktop")
foreach(f bin/serials bin/serials-admin share/applications/serials.desktop
        share/icons/hicolor/16x16/apps/serials.png share/icons/hicolor/48x48/apps/serials.png
        share/icons/hicolor/256x256/apps/serials.png bin/license.txt
        bin/CFG/QK/QKINDEX.INI bin/CFG/BM/BaseParam/BM_CN_FieldInfo.ini bin/CFG/BM/BaseParam/BM_US_008_FixField.ini)
    if(NOT EXISTS "${PREFIX}/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()

file(READ "${entry}" content)
set(content "\n${content}")
foreach(want "[Desktop Entry]" "Type=Application" "Exec=serials" "Icon=serials" "Name=连续出版物")
    string(FIND "${content}" "\n${want}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks the line ${want}")
    endif()
endforeach()

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
    execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "desktop-file-validate refused the entry")
    endif()
endif()
# The agreement a library has edited survives a second install.
file(READ "${PREFIX}/bin/license.txt" agreement)
string(FIND "${agreement}" "最终用户许可协议" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the installed license.txt is not the agreement")
endif()
file(WRITE "${PREFIX}/bin/license.txt" "edited by the library\n")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE rc OUTPUT_QUIET)
file(READ "${PREFIX}/bin/license.txt" agreement)
if(NOT rc EQUAL 0 OR NOT agreement STREQUAL "edited by the library\n")
    message(FATAL_ERROR "a second install replaced the edited license.txt")
endif()
# The shipped configuration files go under CFG/ beside the program; a library's edited file is
# kept when the program is installed again.
foreach(f QK/QKINDEX.INI cf/cfCfg.ini BM/CardParam/BM_ComposeParam BM/CardParam/BM_CardBase.ini
        BM/CardParam/BM_CardField.ini BM/CardParam/BM_Label.ini)
    if(NOT EXISTS "${PREFIX}/bin/CFG/${f}")
        message(FATAL_ERROR "configuration file not installed: CFG/${f}")
    endif()
endforeach()
set(edited "${PREFIX}/bin/CFG/BM/CardParam/BM_Label.ini")
file(WRITE "${edited}" "[BaseParam]\nWidth=62.5\n")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the second cmake --install failed: ${rc}")
endif()
file(READ "${edited}" kept)
if(NOT kept STREQUAL "[BaseParam]\nWidth=62.5\n")
    message(FATAL_ERROR "installing again overwrote an edited configuration file")
endif()
file(REMOVE_RECURSE "${PREFIX}")
