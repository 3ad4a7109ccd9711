/*
 * Fills the two shared result sets g_varMsg and g_varSysPara, in that order, and gives -1 at the
 * first failure. A refused query goes to LIB_ShowError; an exception beeps and is written to the
 * log instead.
 */
#include "foundation/SysPara.h"

#include "foundation/DailyLog.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"

#include <QApplication>

int LIB_InitBaseData()
{
    try {
        g_strSQL = QStringLiteral("SELECT msg_id, msg_content FROM msg_mst ORDER BY msg_id DESC");
        if (LIB_DB_Select(g_strSQL, g_varMsg) < 0) {
            LIB_ShowError();
            return -1;
        }
        g_strSQL
            = QStringLiteral("SELECT sys_para_code,sys_para_value FROM sys_comm_para ORDER BY sys_para_code");
        // The messages selected above stay in place when this query fails.
        if (LIB_DB_Select(g_strSQL, g_varSysPara) < 0) {
            LIB_ShowError();
            return -1;
        }
        return 0;
    } catch (...) {
        QApplication::beep();
        LIB_WriteLogFile(QString(),
            QStringLiteral("初始化基本数据:[消息库/"
                           "系统基本代码]时出错，请检查消息库(msg_mst)和基本代码库(sys_comm_para)。"));
        return -1;
    }
}
