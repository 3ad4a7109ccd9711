#include "shell/SysOptions.h"

#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"

#include <QSettings>

const QString kDefaultCCCBaseUrl = QStringLiteral("https://journals.example.org/toc?");

int LIB_OptionInt(const QString &stored, int defaultValue)
{
    bool ok = false;
    const int v = stored.trimmed().toInt(&ok);
    return ok && v >= -32768 && v <= 32767 ? v : defaultValue;
}

bool LIB_OptionBool(const QString &stored, bool defaultValue)
{
    const QString t = stored.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v != 0 : defaultValue;
}

void LIB_ReadSysOptions(QSettings &store)
{
    store.beginGroup(QStringLiteral("OptSysParam"));
    auto text = [&store](const char *key, const QString &def) {
        const QString k = QString::fromLatin1(key);
        return store.contains(k) ? store.value(k).toString() : def;
    };
    auto integer
        = [&text](const char *key, int def) { return LIB_OptionInt(text(key, QString::number(def)), def); };
    auto truth = [&text](const char *key, bool def) {
        return LIB_OptionBool(text(key, def ? QStringLiteral("True") : QStringLiteral("False")), def);
    };

    const char *const lists[4] = { "QK_ASORD", "QK_ORDER", "QK_BIND", "QK_DC" };
    for (int i = 0; i < 4; ++i) {
        const QByteArray base(lists[i]);
        g_intFilterType[i] = integer((base + "_ITYPE").constData(), 0);
        g_strFilterRange[i][0] = text((base + "_FROM").constData(), QString());
        g_strFilterRange[i][1] = text((base + "_TO").constData(), QString());
    }
    g_blnPrintTrans = truth("QK_blnPrintTrans", true);
    g_blnBindYear = truth("QK_blnBindYear", true);
    g_blnAutoProp = truth("QK_AUTOPROP", true);
    g_blnAutoBarcode = truth("QK_AUTOBARCODE", false);
    g_strFontName = text("FontName", QStringLiteral("Fixedsys"));
    g_strFontSize = text("FontSize", QStringLiteral("12"));
    g_blnFontBold = truth("FontBold", false);
    g_intSubIdRep = integer("BM_SUBID_REP", 31);
    g_strSmtpAddr = text("QK_strSmtpAddr", QString());
    g_strEmailAddr = text("QK_strEmailAddr", QString());
    g_blnSmtpAuth = truth("QK_bolSmtp", false);
    g_strSmtpUser = text("QK_strUser", QString());
    // The mail password is kept protected for this user account; until the options
    // dialog stores one, nothing stored under the key can be read back.
    g_strSmtpPwd.clear();
    g_strCCCBaseUrl = text("QK_strCCCBaseUrl", kDefaultCCCBaseUrl);
    g_strCCCIssn = text("QK_strCCCIssn", QStringLiteral("issn"));
    g_strCCCYear = text("QK_strCCCYear", QStringLiteral("year"));
    g_strCCCVol = text("QK_strCCCVol", QStringLiteral("volume"));
    g_strCCCIssue = text("QK_strCCCIssue", QStringLiteral("issue"));
    g_strCustomVol = text("QK_strCustomVol", QStringLiteral("卷"));
    g_strCustomNo = text("QK_strCustomNo", QStringLiteral("期"));
    g_strPosition = text("QK_strPosition", QStringLiteral("1"));
    g_strCarrierCode = text("QK_strCarrierCode", QString());
    g_strDefLoca = text("QK_strLoca", QString());
    g_strDefFund = text("QK_strFund", QString());
    store.endGroup();
}
