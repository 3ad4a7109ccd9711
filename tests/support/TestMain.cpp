// Test entry point: a QApplication (offscreen platform, set by CTest) so that
// window tests and Qt SQL both have what they need.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SERIALS_TESTDATA"))
        qputenv("SERIALS_TESTDATA", SERIALS_TESTDATA_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
