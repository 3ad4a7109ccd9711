#include "admin/AdminCommands.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Login.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void print(std::FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

int finish(const AdminResult &r)
{
    print(stdout, r.out);
    print(stderr, r.err);
    return r.status;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The command line is decided before anything is opened.
    const AdminCommand command = parseAdminCommand(args);
    if (!adminNeedsDatabase(command))
        return finish(runAdminCommand(nullptr, command));

    QCoreApplication app(argc, argv);
    // The client's name: the same program folder when installed.
    QCoreApplication::setApplicationName(QStringLiteral("连续出版物"));
    QString why;
    if (LIB_PrepareProgramFolder(why) < 0 || LIB_ReadIniFile() < 0)
        return finish({ kAdminFailed, {}, QStringLiteral("程序文件夹无法使用：") + why + u'\n' });
    // A database created now gets its first worker as the client's first start gives it.
    LIB_RecordFirstWorkerInFile();
    const int connected = LIB_DB_Connect();
    (void)LIB_ReportFirstWorker();
    if (connected < 0)
        return finish({ kAdminFailed, {}, QStringLiteral("与数据库连接失败：") + g_strErrDesc + u'\n' });
    return finish(runAdminCommand(g_objOraDB, command));
}
