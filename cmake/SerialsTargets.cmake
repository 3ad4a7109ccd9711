# Helpers shared by every folder's CMakeLists.txt.
#
# serials_add_library(<name> DEPENDS <libs...>)
#   One static library per source folder, made of every .cpp/.h in it
#   (sub-folders with their own CMakeLists.txt are separate libraries).
#
# serials_add_tests(DEPENDS <libs...>)
#   One test executable per *_test.cpp file of the folder (run once, label "unit")
#   and per *_dbtest.cpp file (run once per database engine, labels "sqlite" and
#   "postgresql"; the engine reaches the test through SERIALS_TEST_ENGINE).

set(SERIALS_PCH_TARGET "" CACHE INTERNAL "")

function(serials_use_pch target)
    if(SERIALS_PCH_TARGET)
        target_precompile_headers(${target} REUSE_FROM ${SERIALS_PCH_TARGET})
    endif()
endfunction()

function(serials_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC
        Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport ${ARG_DEPENDS})
    serials_use_pch(${name})
endfunction()

function(serials_add_tests)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB unit_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
    file(GLOB db_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_dbtest.cpp")
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    foreach(src IN LISTS unit_tests db_tests)
        get_filename_component(base "${src}" NAME_WE)
        set(exe "${folder}_${base}")
        add_executable(${exe} "${src}")
        target_link_libraries(${exe} PRIVATE serials_testsupport ${ARG_DEPENDS} GTest::gtest GTest::gmock)
        serials_use_pch(${exe})
        # One variable per test only: gtest_discover_tests splits a list of them into
        # separate properties and drops all but the first. The test main sets
        # QT_QPA_PLATFORM and SERIALS_TESTDATA when they are missing.
        if(src IN_LIST db_tests)
            foreach(engine sqlite postgresql)
                gtest_discover_tests(${exe}
                    TEST_PREFIX "${engine}."
                    DISCOVERY_MODE PRE_TEST
                    PROPERTIES LABELS "${engine}"
                               ENVIRONMENT "SERIALS_TEST_ENGINE=${engine}")
            endforeach()
        else()
            gtest_discover_tests(${exe}
                DISCOVERY_MODE PRE_TEST
                PROPERTIES LABELS "unit" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        endif()
    endforeach()
endfunction()
