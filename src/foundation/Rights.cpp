/*
 * Answers whether the current worker holds a right, and lists the right codes of this module. The
 * super-user passes before the mode is looked at. After that, mode 0 searches the loaded table,
 * mode 4 grants, and mode 5 follows the special-right flag without a message.
 */
#include "foundation/OperLog.h"

#include "foundation/LoginState.h"
#include "foundation/Messages.h"

bool LIB_CheckRight(const QString &rightCode, int mode, bool showMessage)
{
    // An empty worker number is nobody, whatever the super-user setting holds.
    if (!g_strUserNo.isEmpty() && g_strUserNo == g_strSuperUser)
        return true;
    switch (mode) {
    case 0:
        // Rights not loaded (no login yet): refused without a message.
        if (g_varRight.colCount < 1 || g_varRight.data.isEmpty())
            return false;
        for (int r = 0; r < g_varRight.rowCount; ++r)
            if (g_varRight.text(0, r) == rightCode)
                return true;
        break;
    case 4:
        return true;
    case 5:
        return g_blnSpecialRight;
    // An unknown mode ends in the same refusal as a code missing from the table.
    default:
        break;
    }
    if (showMessage)
        LIB_MsgBox(QStringLiteral("ECM504") + rightCode);
    return false;
}

const QStringList &LIB_ModuleRights()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const QStringList rights = [] {
        QStringList codes;
        for (int code = 5000; code <= 5045; ++code)
            codes << QString::number(code);
        codes << QStringLiteral("9736");
        return codes;
    }();
    return rights;
}
