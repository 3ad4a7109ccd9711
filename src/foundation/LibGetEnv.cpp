/*
 * Answers a numbered look-up from the server's date, the login globals or the folder table; an
 * index without a case, such as 6, gives an empty string.
 */
#include "foundation/LibEnv.h"

#include "foundation/LoginState.h"
#include "foundation/ServerDate.h"

QVariant LIB_GetEnv(int index)
{
    switch (index) {
    case 0:
        return LIB_GetServerDate();
    case 1:
        return LIB_GetServerDate().left(10);
    case 2:
        return LIB_GetServerDate().right(8);
    case 3:
        return g_strLocation;
    case 4:
        return g_strUserNo;
    case 5:
        return g_strUserPwd;
    case 7:
        return LIB_GetServerDate().left(4);
    case 8:
        return true;
    case 9: {
        // An empty date gives a single blank here, so callers have to trim before testing for
        // failure.
        const QString now = LIB_GetServerDate();
        return now.left(10) + QLatin1Char(' ') + now.mid(10);
    }
    default:
        break;
    }
    // Folders 10..20: program, BIN, DOC, TMP, CFG, LOG, DAT and the four cataloguing folders.
    static const int kFolder[] = { 0, 1, 2, 5, 3, 4, 6, 7, 8, 9, 10 };
    // The numbers do not follow the folder table: 13 picks kFolder[3], which is 5, the TMP folder.
    if (index >= 10 && index <= 20)
        return g_strSysPath[kFolder[index - 10]];
    return QString();
}
