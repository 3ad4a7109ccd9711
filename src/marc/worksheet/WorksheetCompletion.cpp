// Field completion: publisher data from the ISBN's publisher prefix, the series into a
// linking field, rotated subjects, and the automatic fields of the cataloguing parameters.

#include "marc/worksheet/MarcWorksheet.h"

#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "foundation/frmPubSel.h"
#include "marc/CataBaseParam.h"
#include "marc/IsbnFormat.h"
#include "marc/MarcField.h"
#include "marc/worksheet/WorksheetText.h"
#include "platform/FlexGrid.h"

namespace {

enum PressColumn { kPressName, kPressAddress, kPressCountry, kPressArea };

bool completedElsewhere(const QString &tag)
{
    return tag == u"010" || tag == u"020" || tag == u"225" || tag == u"606";
}

} // namespace

void MarcWorksheet::subAutoFillField(const QString &tag, int startRow)
{
    subResetGridSeek();
    if (tag == u"010") {
        subFillPublFrom010(startRow);
    } else if (tag == u"020") {
        subFillPublFrom020(startRow);
    } else if (tag == u"225") {
        subFill410From225();
    } else if (tag == u"606") {
        subRotate606();
    } else if (m_iMarcKind >= 0 && m_iMarcKind < 4) {
        const QVector<AutoFieldRule> &rules = g_udtAutoField[m_iMarcKind];
        for (int i = 0; i < rules.size(); ++i)
            if (!rules[i].Source.isEmpty() && rules[i].Source.left(3) == tag && !completedElsewhere(tag))
                subFillAutoField(i);
    }
}

// The publisher rows of the prefix, one list of four texts each; false when the query
// failed (the error stays pending).
static bool publishersOfPrefix(const QString &prefix, QList<QStringList> &rows)
{
    g_strSQL = QStringLiteral("SELECT press_name, press_address, country_code, area_code FROM press "
                              "WHERE press_code = ")
        + LIB_SqlStr(prefix);
    if (LIB_DB_Select(g_strSQL, g_varData) != 0)
        return false;
    for (int r = 0; r < g_varData.rowCount; ++r)
        rows << QStringList { g_varData.text(kPressName, r), g_varData.text(kPressAddress, r),
            g_varData.text(kPressCountry, r), g_varData.text(kPressArea, r) };
    return true;
}

// The publisher of the ISBN in the first `spec` subfield from the start row on; false,
// after saying so where there is none, when nothing is to be written.
static bool publisherFromIsbn(
    MarcWorksheet &ws, const QString &spec, int startRow, bool hyphenate, QStringList &publisher)
{
    ws.subResetGridSeek();
    if (startRow != 0)
        ws.setSeekRow(startRow);
    QString isbn = ws.strGetSubField(spec);
    if (isbn.trimmed().isEmpty())
        return false;
    if (hyphenate && !isbn.contains(u'-'))
        isbn = strFormatIsbn(isbn);
    QList<QStringList> rows;
    if (!publishersOfPrefix(strIsbnPublisherPrefix(isbn), rows))
        return false;
    if (rows.isEmpty()) {
        LIB_MsgBox(QStringLiteral("IBM004"));
        return false;
    }
    int chosen = 0;
    if (rows.size() > 1)
        chosen = intPickPublisher(rows, ws.window());
    if (chosen < 0)
        return false;
    publisher = rows[chosen];
    return true;
}

void MarcWorksheet::subFillPublFrom010(int startRow)
{
    QStringList p;
    if (!publisherFromIsbn(*this, QStringLiteral("010a"), startRow, false, p))
        return;
    subSetSubField(QStringLiteral("210a"), p[kPressAddress]);
    subSetSubField(QStringLiteral("210c"), p[kPressName]);
    subSetSubField(QStringLiteral("102a"), p[kPressCountry]);
    subSetSubField(QStringLiteral("102b"), p[kPressArea]);
}

void MarcWorksheet::subFillPublFrom020(int startRow)
{
    QStringList p;
    if (!publisherFromIsbn(*this, QStringLiteral("020a"), startRow, true, p))
        return;
    subSetSubField(QStringLiteral("260a"), p[kPressAddress]);
    subSetSubField(QStringLiteral("260b"), p[kPressName]);
}

void MarcWorksheet::subFill410From225()
{
    subResetGridSeek();
    const QString series = strGetSubField(QStringLiteral("225"));
    if (series.isEmpty())
        return;
    // the embedded field holds delimiters of its own: a 410 there already is rewritten whole,
    // or the subfields after its "$1" would stay beside the new ones
    const QString linked = QStringLiteral("2001 ") + series;
    const int row = intFindTagRow(QStringLiteral("410"));
    if (row < vsfBM->rows())
        subSetGridData(row, strDelimiter() + u'1' + linked);
    else
        subSetSubField(QStringLiteral("4101"), linked);
}

void MarcWorksheet::subRotate606()
{
    subResetGridSeek();
    const QString subject = strGetSubField(QStringLiteral("606a"));
    for (const QString &rotated : strRotatedSubjects(subject))
        intInsertGridField(
            MakeField(QStringLiteral("606"), QStringLiteral("  "), strDelimiter() + u'a' + rotated));
}

void MarcWorksheet::subFillAutoField(int entry)
{
    if (m_iMarcKind < 0 || m_iMarcKind > 3 || entry < 0 || entry >= g_udtAutoField[m_iMarcKind].size())
        return;
    const AutoFieldRule rule = g_udtAutoField[m_iMarcKind][entry];
    subResetGridSeek();
    // a rule that adds fields its own source finds again ends after one pass per row
    for (int pass = vsfBM->rows(); pass > 0; --pass) {
        QString value = strGetSubField(rule.Source);
        if (value.isEmpty())
            return;
        QString targets = rule.Targets;
        while (!targets.isEmpty()) {
            const QString target = LIB_GetToken(targets, QStringLiteral(",")).trimmed();
            if (target.isEmpty())
                continue;
            QString indicators = QStringLiteral("  ");
            if (target.startsWith(u"701") || target.startsWith(u"702")) {
                indicators = QStringLiteral(" 0");
            } else if (target == u"690a" || target == u"692a") {
                const QString separator = LIB_GetSysPara(20).toString().left(1);
                if (!separator.isEmpty() && value.contains(separator))
                    value = value.left(value.indexOf(separator));
            }
            const int rowsBefore = vsfBM->rows();
            if (rule.Mode == u"+")
                intInsertGridField(
                    MakeField(target.left(3), indicators, strDelimiter() + target.right(1) + value));
            else
                subSetSubField(target, value);
            // a field added before the source's row moves that row down
            if (vsfBM->rows() > rowsBefore && target.left(3) < rule.Source.left(3))
                ++m_intSeekRow;
        }
    }
}
