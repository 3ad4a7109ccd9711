/*
 * Loads the system options from the OptSysParam group of the settings into global variables and
 * writes them back. Reading and writing must agree on key names and text forms, since each side
 * lists its keys separately. The mail password goes through the secret store under its own key
 * instead. The rest builds the query address from the CCC options and checks the lengths of a
 * display range.
 */
#include "shell/SysOptions.h"

#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"
#include "shell/SecretStore.h"

#include <QUrl>

#include <QSettings>

// Reading, writing and removing share this key; changing it would leave a password already stored
// out of reach.
const QString kMailPasswordSecret = QStringLiteral("OptSysParam/QK_strPwd");
const QString kDefaultCCCBaseUrl = QStringLiteral("https://journals.example.org/toc?");

int LIB_OptionInt(const QString &stored, int defaultValue)
{
    bool ok = false;
    const int v = stored.trimmed().toInt(&ok);
    // Accepts the signed 16-bit range: " 12 " gives 12, while "40000", "1.5" and an empty text
    // give the default.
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
    // Numbers count as well as words, with any value but zero being true: "-1" gives true, "0"
    // gives false. An empty or other text gives the default.
    const double v = t.toDouble(&ok);
    return ok ? v != 0 : defaultValue;
}

void LIB_ReadSysOptions(QSettings &store)
{
    store.beginGroup(QStringLiteral("OptSysParam"));
    // The default applies when the key is absent. A key stored with an empty value stays empty, so
    // a text the user cleared doesn't return to its default.
    auto text = [&store](const char *key, const QString &def) {
        const QString k = QString::fromLatin1(key);
        return store.contains(k) ? store.value(k).toString() : def;
    };
    // The default passes through text and back, so it has to lie within LIB_OptionInt's range
    // itself. An absent key and an unusable value then end at the same number.
    auto integer
        = [&text](const char *key, int def) { return LIB_OptionInt(text(key, QString::number(def)), def); };
    auto truth = [&text](const char *key, bool def) {
        return LIB_OptionBool(text(key, def ? QStringLiteral("True") : QStringLiteral("False")), def);
    };

    static const char *const lists[4] = { "QK_ASORD", "QK_ORDER", "QK_BIND", "QK_DC" };
    for (int i = 0; i < 4; ++i) {
        // Each list has three keys made from its base name: index 2 reads QK_BIND_ITYPE,
        // QK_BIND_FROM and QK_BIND_TO. The joined key is a temporary that lives until the end of
        // the statement, long enough for the call that takes its pointer.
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
    // The settings store never holds the mail password; a secret that cannot be read
    // leaves it empty.
    g_strSmtpPwd = LIB_SecretStore().read(kMailPasswordSecret).value_or(QString());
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

namespace {
// Must keep the order of the list in LIB_ReadSysOptions, because the index ties a key to its slot
// in g_intFilterType and g_strFilterRange.
const char *const kRangeLists[4] = { "QK_ASORD", "QK_ORDER", "QK_BIND", "QK_DC" };
// Writes the two words that LIB_OptionBool recognises.
QString truthText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

MailPasswordKept LIB_WriteSysOptions(QSettings &store)
{
    // Every option is written, including those still at their defaults, so later reads find the
    // keys present and a changed default no longer reaches this store.
    store.beginGroup(QStringLiteral("OptSysParam"));
    auto put = [&store](const char *key, const QString &value) {
        store.setValue(QString::fromLatin1(key), value);
    };
    for (int i = 0; i < 4; ++i) {
        const QByteArray base(kRangeLists[i]);
        put((base + "_ITYPE").constData(), QString::number(g_intFilterType[i]));
        put((base + "_FROM").constData(), g_strFilterRange[i][0]);
        put((base + "_TO").constData(), g_strFilterRange[i][1]);
    }
    put("QK_blnPrintTrans", truthText(g_blnPrintTrans));
    put("QK_blnBindYear", truthText(g_blnBindYear));
    put("QK_AUTOPROP", truthText(g_blnAutoProp));
    put("QK_AUTOBARCODE", truthText(g_blnAutoBarcode));
    put("FontName", g_strFontName);
    put("FontSize", g_strFontSize);
    put("FontBold", truthText(g_blnFontBold));
    put("BM_SUBID_REP", QString::number(g_intSubIdRep));
    put("QK_strSmtpAddr", g_strSmtpAddr);
    put("QK_strEmailAddr", g_strEmailAddr);
    put("QK_bolSmtp", truthText(g_blnSmtpAuth));
    put("QK_strUser", g_strSmtpUser);
    // The key stays empty: the password itself is only in the secret store.
    put("QK_strPwd", QString());
    put("QK_strCCCBaseUrl", g_strCCCBaseUrl);
    put("QK_strCCCIssn", g_strCCCIssn);
    put("QK_strCCCYear", g_strCCCYear);
    put("QK_strCCCVol", g_strCCCVol);
    put("QK_strCCCIssue", g_strCCCIssue);
    put("QK_strCustomVol", g_strCustomVol);
    put("QK_strCustomNo", g_strCustomNo);
    put("QK_strPosition", g_strPosition);
    put("QK_strCarrierCode", g_strCarrierCode);
    put("QK_strLoca", g_strDefLoca);
    put("QK_strFund", g_strDefFund);
    store.endGroup();
    SecretStore &secrets = LIB_SecretStore();
    // An empty password removes the stored secret, so the next read gives an empty one again
    // instead of the old password.
    const bool done = g_strSmtpPwd.isEmpty() ? secrets.remove(kMailPasswordSecret)
                                             : secrets.write(kMailPasswordSecret, g_strSmtpPwd);
    if (done)
        return MailPasswordKept::Kept;
    // The service is probed after a failure to tell the two causes apart: a service that answers
    // but didn't do the job gives Refused, one that doesn't answer gives NoService. The other
    // options are already written in either case.
    return secrets.available() ? MailPasswordKept::Refused : MailPasswordKept::NoService;
}

QString LIB_CCCPreview(const QString &baseUrl, const QString &issnKey, const QString &yearKey,
    const QString &volKey, const QString &issueKey)
{
    // Shows the address with its values left blank and the parts joined as typed, without
    // encoding. Keys issn, year, volume and issue give "issn=&year=&volume=&issue=" behind the
    // base.
    return baseUrl + issnKey + QStringLiteral("=&") + yearKey + QStringLiteral("=&") + volKey
        + QStringLiteral("=&") + issueKey + QStringLiteral("=");
}

QString LIB_CCCAddress(const QString &issn, const QString &year, const QString &volume, const QString &issue)
{
    // Keys and values are percent-encoded so that reserved characters can't split the query: an
    // issue "1&2" becomes "1%262". The base is used as it stands and must therefore end where the
    // first key can follow, as the default does with its question mark. An empty value leaves its
    // key with nothing after the equals sign.
    const auto enc = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return g_strCCCBaseUrl + enc(g_strCCCIssn) + QLatin1Char('=') + enc(issn) + QLatin1Char('&')
        + enc(g_strCCCYear) + QLatin1Char('=') + enc(year) + QLatin1Char('&') + enc(g_strCCCVol)
        + QLatin1Char('=') + enc(volume) + QLatin1Char('&') + enc(g_strCCCIssue) + QLatin1Char('=')
        + enc(issue);
}

bool LIB_DisplayRangeValid(int choice, const QString &fromNow, const QString &from, const QString &to)
{
    // Choice 1 looks at fromNow alone and choice 2 at both bounds; any other choice needs no text
    // and passes. The test is on length, exactly four characters: "5" fails and "0005" passes.
    if (choice == 1)
        return fromNow.size() == 4;
    if (choice == 2)
        return from.size() == 4 && to.size() == 4;
    return true;
}
