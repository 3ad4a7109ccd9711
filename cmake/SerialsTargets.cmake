# Helpers shared by every folder's CMakeLists.txt.
#
# serials_add_library(<name> DEPENDS <libs...>)
#   One static library per source folder, made of every .cpp/.h in it
#   (sub-folders with their own CMakeLists.txt are separate libraries).
#
# serials_add_tests(DEPENDS <libs...>)
#   One test executable per test folder, <folder>_tests, made of every *_test.cpp
#   (tests without a database: run once, label "unit") and every *_dbtest.cpp
#   (run once per database engine, labels "sqlite" and "postgresql", test names
#   prefixed "sqlite." and "postgresql."). The test main picks the tests of one
#   kind and engine from SERIALS_TEST_KIND and SERIALS_TEST_ENGINE, which CTest
#   sets for listing and for each run.
#   The files of a folder link into one program and are compiled in batches of
#   SERIALS_UNITY_BATCH files as one unit each: keep what a file defines for
#   itself in an anonymous namespace, under a name that says what it is (a clash
#   with another file of the folder is a compile error), and put helpers that
#   several files need into a header of the folder.

option(SERIALS_UNITY_TESTS "Compile the test files of a folder in batches, as one unit each" ON)
set(SERIALS_UNITY_BATCH 8 CACHE STRING "Test files per compiled batch")

# The precompiled headers: the Qt classes that most files use. GCC loads the whole
# precompiled state for every file it compiles, so a header that few files need
# costs every file more than it saves the few (the umbrella headers of all Qt
# modules made each file take twice as long).
set(SERIALS_PCH_HEADERS
    <QString> <QStringList> <QByteArray> <QVariant> <QList> <QHash> <QMap> <QSet>
    <QDateTime> <QDir> <QFile> <QFileInfo> <QObject> <QPointer> <QTimer> <QSettings>
    <QRegularExpression> <QCoreApplication>
    <QApplication> <QWidget> <QDialog> <QMainWindow> <QLabel> <QLineEdit> <QComboBox> <QPushButton>
    <QSqlDatabase> <QSqlQuery> <QSqlError> <QSqlRecord>
    <vector> <string> <memory> <functional>)

set(SERIALS_PCH_TARGET "" CACHE INTERNAL "")
set(SERIALS_TEST_PCH_TARGET "" CACHE INTERNAL "")

function(serials_use_pch target)
    if(SERIALS_PCH_TARGET)
        target_precompile_headers(${target} REUSE_FROM ${SERIALS_PCH_TARGET})
    endif()
endfunction()

function(serials_use_test_pch target)
    if(SERIALS_TEST_PCH_TARGET)
        target_precompile_headers(${target} REUSE_FROM ${SERIALS_TEST_PCH_TARGET})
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

find_program(SERIALS_ENV_PROGRAM env REQUIRED)

# gtest_discover_tests runs the executable through the target's emulator both to
# list its tests and to run each of them; an `env` in front hands the kind and
# engine to both, where the ENVIRONMENT property would reach the runs only.
function(serials_discover_tests exe kind engine)
    set(vars "SERIALS_TEST_KIND=${kind}")
    set(prefix "")
    set(label unit)
    if(engine)
        list(APPEND vars "SERIALS_TEST_ENGINE=${engine}")
        set(prefix "${engine}.")
        set(label ${engine})
    endif()
    set_property(TARGET ${exe} PROPERTY CROSSCOMPILING_EMULATOR "${SERIALS_ENV_PROGRAM}" ${vars})
    gtest_discover_tests(${exe}
        TEST_PREFIX "${prefix}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        # a test that hangs (a dialog waiting for keys that went elsewhere) fails in minutes,
        # not at CTest's default of 25; the largest reads of the bounds tests take some of
        # those minutes on a busy machine
        PROPERTIES LABELS "${label}" TIMEOUT 900)
    set_property(TARGET ${exe} PROPERTY CROSSCOMPILING_EMULATOR "")
endfunction()

# Replaces the list in <var> by batch files that each include SERIALS_UNITY_BATCH
# of its files, followed by the files themselves, which stay in the target for
# the editor without being compiled alone. CMake's own unity build names the
# files by absolute paths, which would keep a clone elsewhere from reusing the
# compiler cache; these batches name them relative to themselves.
# moc reads only the files that are compiled, so a file declaring a Q_OBJECT
# class is compiled alone; that is decided when CMake configures (after adding
# Q_OBJECT to a file of a batch, run cmake on the build folder once).
function(serials_batch_sources exe var)
    set(batches "")
    set(content "")
    set(count 0)
    set(index 0)
    set(alone "")
    set(batched "")
    foreach(src IN LISTS ${var})
        file(STRINGS "${src}" meta REGEX "Q_OBJECT|Q_GADGET" LIMIT_COUNT 1)
        if(meta)
            list(APPEND alone "${src}")
            continue()
        endif()
        list(APPEND batched "${src}")
        file(RELATIVE_PATH rel "${CMAKE_CURRENT_BINARY_DIR}" "${src}")
        string(APPEND content "#include \"${rel}\"\n")
        math(EXPR count "${count} + 1")
        if(count EQUAL SERIALS_UNITY_BATCH)
            list(APPEND batches "${content}")
            set(content "")
            set(count 0)
        endif()
    endforeach()
    if(count GREATER 0)
        list(APPEND batches "${content}")
    endif()
    set(files "")
    foreach(batch IN LISTS batches)
        set(file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_batch${index}.cpp")
        file(CONFIGURE OUTPUT "${file}" CONTENT "${batch}" @ONLY)
        list(APPEND files "${file}")
        math(EXPR index "${index} + 1")
    endforeach()
    if(batched)
        set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    set(${var} ${files} ${alone} ${batched} PARENT_SCOPE)
endfunction()

function(serials_add_tests)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB unit_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
    file(GLOB db_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_dbtest.cpp")
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(exe "${folder}_tests")
    set(sources ${unit_tests} ${db_tests})
    list(SORT sources)
    if(SERIALS_UNITY_TESTS)
        serials_batch_sources(${exe} sources)
    endif()
    add_executable(${exe} ${sources} ${headers})
    target_link_libraries(${exe} PRIVATE serials_testsupport ${ARG_DEPENDS} GTest::gtest GTest::gmock)
    serials_use_test_pch(${exe})
    # Test files rarely declare Q_OBJECT classes, so this is mostly empty: loading
    # the precompiled header would cost more than it saves.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${exe}_autogen/mocs_compilation.cpp"
        TARGET_DIRECTORY ${exe} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    if(unit_tests)
        serials_discover_tests(${exe} unit "")
    endif()
    if(db_tests)
        foreach(engine sqlite postgresql)
            serials_discover_tests(${exe} db ${engine})
        endforeach()
    endif()
endfunction()
