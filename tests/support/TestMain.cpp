// Test entry point: a QApplication (offscreen platform unless one is set) so
// that window tests and Qt SQL both have what they need.
//
// Each folder's tests form one executable, made of its *_test.cpp files (tests
// that need no database) and its *_dbtest.cpp files (run once per engine).
// SERIALS_TEST_KIND=unit or =db keeps only the tests of that kind, so that CTest
// lists and runs each kind on its own; unset, every test runs.
#include "support/TestData.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

bool isDbTestFile(const char *file)
{
    static const std::string suffix = "_dbtest.cpp";
    const std::string f = file ? file : "";
    return f.size() >= suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Adds the tests of the other kind to the negative part of the filter.
void keepOnlyKind(const QByteArray &kind)
{
    if (kind.isEmpty())
        return;
    const bool wantDb = kind == "db";
    if (!wantDb && kind != "unit") {
        fprintf(stderr, "SERIALS_TEST_KIND must be unit or db, not %s\n", kind.constData());
        exit(2);
    }
    std::string excluded;
    const ::testing::UnitTest &all = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < all.total_test_suite_count(); ++i) {
        const ::testing::TestSuite &suite = *all.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo &test = *suite.GetTestInfo(j);
            if (isDbTestFile(test.file()) == wantDb)
                continue;
            excluded += excluded.empty() ? "" : ":";
            excluded += std::string(suite.name()) + '.' + test.name();
        }
    }
    if (excluded.empty())
        return;
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    GTEST_FLAG_SET(filter, filter + excluded);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // For anything that reads the data folder from the environment, child processes too.
    if (qEnvironmentVariableIsEmpty("SERIALS_TESTDATA"))
        qputenv("SERIALS_TESTDATA", testDataDir().toLocal8Bit());
    // The reader program of .xls and Access files as this build made it.
    if (qEnvironmentVariableIsEmpty("SERIALS_TABLE_READER"))
        qputenv("SERIALS_TABLE_READER", SERIALS_TABLE_READER_BUILT);
    // The per-user settings store and runtime folder of this run only: a test that opens a
    // window must neither read nor overwrite the settings of the user who runs the tests.
    QTemporaryDir userDirs;
    if (!userDirs.isValid()) {
        fprintf(stderr, "cannot create a temporary folder for the user settings\n");
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", userDirs.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", userDirs.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    keepOnlyKind(qgetenv("SERIALS_TEST_KIND"));
    return RUN_ALL_TESTS();
}
