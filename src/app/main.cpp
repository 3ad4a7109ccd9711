#include "PasswordSwitch.h"

#include "foundation/Startup.h"
#include "platform/Pictures.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (isSetDbPasswordSwitch(argc, argv)) {
        QCoreApplication app(argc, argv);
        return runSetDbPassword();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("连续出版物"));
    QApplication::setApplicationVersion(LIB_ClientVersionText());
    QApplication::setWindowIcon(Pictures::appIcon());
    Main();
    return QApplication::exec();
}
