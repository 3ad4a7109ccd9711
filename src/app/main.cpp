/*
 * Starts the serials client, or answers a switch and ends without opening a window. main parses
 * the command line first and leaves its switch only for the Start action. For that action it
 * builds the QApplication, registers the windows of the different modules, and then hands the
 * login to LIB_StartUp and enters the event loop. The registrations come before the start-up so
 * that the windows are known when it runs.
 */
#include "CommandLine.h"
#include "PasswordSwitch.h"

#include "department/frmCataDepartIn.h"
#include "department/frmCataDepartOut.h"
#include "catalog/frmCataLog.h"
#include "checkin/frmNewCheck.h"
#include "firstread/frmFirstReadList.h"
#include "claims/frmNewAskLack.h"
#include "handover/frmNewTrans.h"
#include "withdrawal/frmOldFinal.h"
#include "withdrawal/frmOldTakeDown.h"
#include "binding/frmOldBind.h"
#include "funds/FundWindows.h"
#include "codetables/frmOptCode.h"

#include "foundation/Startup.h"
#include "import/frmCataMarcTransFormat.h"
#include "ordering/frmNewMarcSame.h"
#include "ordering/frmOrdManager.h"
#include "periodicals/frmKerPeriList.h"
#include "periodicals/frmLabelList.h"
#include "periodicals/frmPresInList.h"
#include "platform/Pictures.h"
#include "shell/frmCommonView.h"
#include "withdrawal/frmOldData.h"
#include "withdrawal/frmOldDiscipline.h"
#include "statistics/StatWindows.h"
#include "storage/StorageWindows.h"

#include <QApplication>

#include <cstdio>

namespace {

// Starts at 1 because argv[0] is the program itself. The words are decoded from the local
// encoding, as print encodes back to it.
QStringList argumentsOf(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

void print(std::FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

} // namespace

int main(int argc, char **argv)
{
    // Decided before Qt starts: printing the usage or the version opens no window
    // and needs no display.
    const CommandLine command = parseCommandLine(argumentsOf(argc, argv));
    const QString program = QStringLiteral("serials");
    switch (command.action) {
    case CommandLine::Action::Help:
        print(stdout, usageText(program));
        return 0;
    case CommandLine::Action::Version:
        print(stdout, program + u' ' + LIB_ClientVersionText() + u'\n');
        return 0;
    case CommandLine::Action::Invalid:
        print(stderr, usageText(program));
        return kUsageExitCode;
    // A QCoreApplication is enough here: the password is read from standard input, so no display
    // is needed.
    case CommandLine::Action::SetDbPassword: {
        QCoreApplication app(argc, argv);
        return runSetDbPassword();
    }
    case CommandLine::Action::Start:
        break;
    }
    // Qt needs the application object before widgets or pixmaps are made, so it comes ahead of the
    // icon and the registrations.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("连续出版物"));
    QApplication::setApplicationVersion(LIB_ClientVersionText());
    QApplication::setWindowIcon(Pictures::appIcon());
    LIB_LoadQtTranslations();
    LIB_RegisterCodeTableWindows();
    LIB_RegisterCatalogWindow();
    LIB_RegisterDepartOutWindow();
    LIB_RegisterDepartInWindow();
    LIB_RegisterOrderWindow();
    LIB_RegisterTitleSearchWindows();
    LIB_RegisterCheckInWindow();
    LIB_RegisterFirstReadWindow();
    LIB_RegisterClaimsWindow();
    LIB_RegisterHandoverWindow();
    LIB_RegisterTakeDownWindow();
    LIB_RegisterFinalDealWindow();
    LIB_RegisterBindingWindow();
    LIB_RegisterFundWindows();
    LIB_RegisterKerPeriWindow();
    LIB_RegisterStatisticsWindows();
    LIB_RegisterLabelWindow();
    LIB_RegisterPresWindows();
    LIB_RegisterImportWindows();
    LIB_RegisterDisciplineWindow();
    LIB_RegisterOldDataWindow();
    LIB_RegisterStorageNumberWindows();
    LIB_InstallAboutViewers();
    // An empty login means no automatic login; the word is passed on whole, still as
    // worker/password.
    LIB_StartUp(command.login);
    return QApplication::exec();
}
