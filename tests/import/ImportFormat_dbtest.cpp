// Import formats stored, read back, replaced and deleted, with their operation-log rows.

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "import/ImportFormat.h"
#include "server/Catalog.h"
#include "support/DbFixture.h"

namespace {

// Saves import formats through intSaveImportFormat and checks them from two sides: the raw rows of
// m_marc_transform, and the ImportFormat that intReadImportFormat builds from them. The shared
// sample rows mix plain fields, a blank source name, entry values and a row not converted, so one
// save touches several storage rules. Further tests cover ordering beyond 99 rows, replacement and
// deletion with their log rows, a save that fails halfway, and the text layout derived from a
// stored format.
class ImportFormatStore : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
    }

    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. After
    // a failed read the caller goes on with whatever the format holds, so tests check the row
    // count before indexing. A name that is not stored is no error: it gives 0 and no rows.
    static ImportFormat read(const QString &name)
    {
        ImportFormat f;
        EXPECT_EQ(intReadImportFormat(name, f), 0) << g_strErrDesc.toStdString();
        return f;
    }
    // log type and DATA1 of the operation-log rows
    static QStringList logRows()
    {
        DbResult r;
        // The pattern takes in 50001 for a new format, 50002 for a changed one and 50003 for a
        // deleted one. Rows come sorted by type and name, not by time, so expected lists must be
        // written in that order.
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT LOG_TYPE, DATA1 FROM LOG_DETL WHERE LOG_TYPE LIKE "
                                               "'5000%' ORDER BY LOG_TYPE, DATA1"),
                      r),
            0);
        QStringList rows;
        for (int i = 0; i < r.rowCount; ++i)
            rows.append(r.text(0, i) + u'|' + r.text(1, i));
        return rows;
    }
    static int rowCount(const QString &name)
    {
        DbResult r;
        // The name goes through LIB_SqlStr because a test uses one with an apostrophe, which would
        // otherwise end the SQL literal early.
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT count(*) FROM m_marc_transform WHERE data_type=%1")
                                    .arg(LIB_SqlStr(name)),
                      r),
            0);
        return r.value(0, 0).toInt();
    }

    // Rows three and four are the special ones: the third has a blank source name and entry value
    // 1, the fourth carries tag 999 z but also entry value 3 and is not converted. Several tests
    // count on the four rows, their order and the widths 8, 30.5, 6 and 4.
    static QVector<FormatEditRow> sampleRows()
    {
        return {
            { QStringLiteral("ASORD_NO"), QStringLiteral("征订号"), QStringLiteral("8"),
                QStringLiteral("092"), QStringLiteral("b"), 0, true },
            { QStringLiteral("TITLE"), QStringLiteral("刊名"), QStringLiteral("30.5"), QStringLiteral("200"),
                QStringLiteral("a"), 0, true },
            { QStringLiteral(" "), QStringLiteral("单价"), QStringLiteral("6"), QString(), QString(), 1,
                true },
            { QStringLiteral("FREQ"), QString(), QStringLiteral("4"), QStringLiteral("999"),
                QStringLiteral("z"), 3, false },
        };
    }
};

TEST_F(ImportFormatStore, RowsStoreTheSettingsOfTheirKind)
{
    // Settings that do not belong to the kind are dropped: fixed width keeps widths but no
    // delimiter, delimited text the reverse, and a table file neither, even with a custom ";"
    // given. A tab is stored as "^".
    const struct
    {
        const char *what;
        FormatEditSettings settings;
        QString widths; // of the four rows, "~" for null
        QString delimited; // of every row, "~" for null
    } cases[] = {
        { "fixed width", { QStringLiteral("定长"), kFormatFixedText, FormatDelimiter::Comma, {}, true },
            QStringLiteral("8|30.5|6|4"), QStringLiteral("~") },
        { "tab", { QStringLiteral("制表"), kFormatDelimitedText, FormatDelimiter::Tab, {}, true },
            QStringLiteral("~|~|~|~"), QStringLiteral("^") },
        { "comma", { QStringLiteral("逗号"), kFormatDelimitedText, FormatDelimiter::Comma, {}, false },
            QStringLiteral("~|~|~|~"), QStringLiteral(",") },
        { "custom",
            { QStringLiteral("竖线"), kFormatDelimitedText, FormatDelimiter::Custom, QStringLiteral("|"),
                true },
            QStringLiteral("~|~|~|~"), QStringLiteral("|") },
        { "custom, nothing typed",
            { QStringLiteral("空白"), kFormatDelimitedText, FormatDelimiter::Custom, QString(), true },
            QStringLiteral("~|~|~|~"), QString() },
        { "table file",
            { QStringLiteral("表格"), kFormatTableFile, FormatDelimiter::Comma, QStringLiteral(";"), true },
            QStringLiteral("~|~|~|~"), QStringLiteral("~") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(intSaveImportFormat(c.settings, sampleRows(), false), 0) << g_strErrDesc.toStdString();
        DbResult r;
        // Columns are read by position below, so the order of this list matters. The last two turn
        // NULL into N and anything else into V, which lets the test tell a missing width or
        // delimiter from a stored one.
        ASSERT_EQ(
            LIB_DB_Select(QStringLiteral("SELECT serial_no, field_code, field_len, delimited, tran_marc_seg, "
                                         "tran_marc_sub, data_format, peri_book_flag, marc_type, trans_flag, "
                                         "CASE WHEN field_len IS NULL THEN 'N' ELSE 'V' END, "
                                         "CASE WHEN delimited IS NULL THEN 'N' ELSE 'V' END "
                                         "FROM m_marc_transform WHERE data_type=%1 ORDER BY serial_no")
                              .arg(LIB_SqlStr(c.settings.name)),
                r),
            0);
        ASSERT_EQ(r.rowCount, 4);
        const QStringList widths = c.widths.split(u'|');
        for (int i = 0; i < 4; ++i) {
            // Positions are stored as text padded to two digits, 01 to 04 here.
            EXPECT_EQ(r.text(0, i), QStringLiteral("0%1").arg(i + 1));
            EXPECT_EQ(r.text(6, i), QString(c.settings.kind));
            EXPECT_EQ(r.text(7, i), QStringLiteral("1"));
            EXPECT_EQ(r.text(8, i), c.settings.cnMarc ? QStringLiteral("C") : QStringLiteral("U"));
            // Widths are compared as numbers, so a column that comes back as 8 or as 8.0 passes
            // alike.
            if (widths[i] == u"~")
                EXPECT_EQ(r.text(10, i), QStringLiteral("N")) << i;
            else
                EXPECT_DOUBLE_EQ(r.value(2, i).toDouble(), widths[i].toDouble()) << i;
            if (c.delimited == u"~")
                EXPECT_EQ(r.text(11, i), QStringLiteral("N")) << i;
            else
                EXPECT_EQ(r.text(3, i), c.delimited) << i;
        }
        // a blank source name is stored by its position; an entry value as XXX and its number
        EXPECT_EQ(r.text(1, 2), QStringLiteral("Default3"));
        // An entry value takes the place of the MARC target: XXX goes into the tag column and the
        // number into the subfield column. Row four shows that it wins over a tag that was also
        // filled in, as 999 z is not stored.
        EXPECT_EQ(r.text(4, 2) + r.text(5, 2), QStringLiteral("XXX1"));
        EXPECT_EQ(r.text(4, 3) + r.text(5, 3), QStringLiteral("XXX3"));
        EXPECT_EQ(r.text(4, 1) + r.text(5, 1), QStringLiteral("200a"));
        // The stored flag is the reverse of the convert setting: 0 for a row to be converted, 1
        // for one that is not.
        EXPECT_EQ(r.text(9, 0), QStringLiteral("0"));
        EXPECT_EQ(r.text(9, 3), QStringLiteral("1"));

        // The same format again through the reader, which must recover the kind and the MARC type
        // from the rows and give an empty width where NULL was stored.
        const ImportFormat f = read(c.settings.name);
        ASSERT_EQ(f.rows.size(), 4);
        EXPECT_EQ(f.kind(), c.settings.kind);
        EXPECT_EQ(f.cnMarc(), c.settings.cnMarc);
        EXPECT_EQ(f.rows[0].fieldCode, QStringLiteral("ASORD_NO"));
        EXPECT_EQ(f.rows[1].fieldName, QStringLiteral("刊名"));
        EXPECT_EQ(f.rows[1].fieldLen, widths[1] == u"~" ? QString() : QStringLiteral("30.5"));
    }
    EXPECT_EQ(read(QStringLiteral("没有")).rows.size(), 0);
    QStringList names;
    ASSERT_EQ(intReadFormatNames(names), 0);
    // Six formats of four rows each were saved, so six names mean that each format is listed once
    // and not once per row.
    ASSERT_EQ(names.size(), 6);
    for (const auto &c : cases)
        EXPECT_TRUE(names.contains(c.settings.name)) << c.what;
}

TEST_F(ImportFormatStore, HundredRowsComeBackInPositionOrder)
{
    // More than 99 rows are needed to reach positions of three digits, where sorting as text and
    // sorting by number part ways.
    QVector<FormatEditRow> rows;
    for (int i = 1; i <= 105; ++i)
        rows.append(
            { QStringLiteral("C%1").arg(i), {}, {}, QStringLiteral("300"), QStringLiteral("a"), 0, true });
    const FormatEditSettings s { QStringLiteral("长格式"), kFormatTableFile, FormatDelimiter::Tab, {}, true };
    ASSERT_EQ(intSaveImportFormat(s, rows, false), 0) << g_strErrDesc.toStdString();
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT serial_no FROM m_marc_transform WHERE field_code IN "
                                           "('C9','C99','C100','C105')"),
                  r),
        0);
    QStringList positions;
    for (int i = 0; i < r.rowCount; ++i)
        positions.append(r.text(0, i));
    // The query has no ORDER BY, so the positions are sorted here to make the comparison
    // independent of the order of the rows. As text, "100" and "105" come before "99"; a reader
    // that sorted the column this way would return C100 ahead of C99.
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (QStringList { "09", "100", "105", "99" }));
    const ImportFormat f = read(s.name);
    ASSERT_EQ(f.rows.size(), 105);
    // Source names were numbered from 1, so index i must hold C(i+1); for example index 99 holds
    // C100.
    for (int i = 0; i < 105; ++i)
        ASSERT_EQ(f.rows[i].fieldCode, QStringLiteral("C%1").arg(i + 1)) << i;
}

TEST_F(ImportFormatStore, SaveReplacesTheWholeFormatAndLogsNewOrChanged)
{
    // The apostrophe here and the one in the description below check that saving, reading, logging
    // and deleting all quote their text.
    const QString name = QStringLiteral("O'Brien 的格式");
    FormatEditSettings s { name, kFormatTableFile, FormatDelimiter::Tab, {}, true };
    QVector<FormatEditRow> rows = sampleRows();
    rows[1].description = QStringLiteral("it's 刊名");
    ASSERT_EQ(intSaveImportFormat(s, rows, false), 0) << g_strErrDesc.toStdString();
    // Written straight into the table to give the stored rows something the edit rows do not
    // carry. When these values are gone after the next save, the rows were replaced and not
    // updated in place.
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("UPDATE m_marc_transform SET rep_cond='无', rep_cont='x'")), 0);
    EXPECT_EQ(read(name).rows[0].repCond, QStringLiteral("无"));

    // Drops the third and fourth row, so the second save must also remove rows that have no
    // successor.
    rows.remove(2, 2);
    ASSERT_EQ(intSaveImportFormat(s, rows, true), 0) << g_strErrDesc.toStdString();
    const ImportFormat f = read(name);
    ASSERT_EQ(f.rows.size(), 2);
    EXPECT_EQ(f.rows[1].fieldName, QStringLiteral("it's 刊名"));
    for (const ImportFormatRow &row : f.rows) {
        EXPECT_EQ(row.repCond, QString());
        EXPECT_EQ(row.repCont, QString());
    }
    // The last argument of the save picks the log type: false logged 50001 for a new format, true
    // 50002 for a changed one.
    EXPECT_EQ(logRows(), (QStringList { "50001|" + name, "50002|" + name }));

    ASSERT_EQ(intDeleteImportFormat(name), 0);
    EXPECT_EQ(rowCount(name), 0);
    // a name that was never saved removes nothing and still logs
    ASSERT_EQ(intDeleteImportFormat(QStringLiteral("未保存")), 0);
    EXPECT_EQ(logRows(), (QStringList { "50001|" + name, "50002|" + name, "50003|" + name, "50003|未保存" }));
}

TEST_F(ImportFormatStore, FailedRowLeavesTheStoredFormatAsItWas)
{
    const FormatEditSettings s { QStringLiteral("旧格式"), kFormatTableFile, FormatDelimiter::Tab, {}, true };
    ASSERT_EQ(intSaveImportFormat(s, sampleRows(), false), 0);
    auto &catalog = server::Catalog::instance();
    // Copied by value, because registering a procedure under the same name below replaces the
    // entry this pointer leads to.
    const server::Procedure original = *catalog.findProcedure(QStringLiteral("insert_m_marc_transform"));
    int calls = 0;
    // The catalog is a shared instance and the lambda refers to local variables of this test, so
    // the original has to be put back before the test returns. That is why no ASSERT, which could
    // leave early, stands between here and the restoring call.
    catalog.procedure(QStringLiteral("insert_m_marc_transform"), 14, [&](server::ProcContext &call) {
        // The first two inserts really run and the third fails, so the save breaks off with new
        // rows already written and has something to undo.
        return ++calls < 3 ? original.fn(call) : call.fail(20001, QStringLiteral("no room"));
    });
    QVector<FormatEditRow> changed = sampleRows();
    changed[0].sourceName = QStringLiteral("NEW_NO");
    EXPECT_EQ(intSaveImportFormat(s, changed, true), -1);
    catalog.procedure(original.name, original.argCount, original.fn, original.oneStatement);
    EXPECT_TRUE(g_strErrDesc.contains(QStringLiteral("no room"))) << g_strErrDesc.toStdString();
    // All four old rows are back, and the first still says ASORD_NO although its replacement
    // NEW_NO had been inserted before the failure. The log holds the first save alone, so a failed
    // change leaves no entry.
    const ImportFormat f = read(s.name);
    ASSERT_EQ(f.rows.size(), 4);
    EXPECT_EQ(f.rows[0].fieldCode, QStringLiteral("ASORD_NO"));
    EXPECT_EQ(logRows(), QStringList { QStringLiteral("50001|旧格式") });
}

TEST_F(ImportFormatStore, TextSpecFollowsTheStoredFormat)
{
    // The delimiter of the fixed width case is a filler: the loop compares delimiters for the
    // delimited layout and widths for the other.
    const struct
    {
        FormatEditSettings settings;
        TextTableSpec::Layout layout;
        QChar delimiter;
    } cases[] = {
        { { QStringLiteral("a"), kFormatFixedText, FormatDelimiter::Tab, {}, true },
            TextTableSpec::Layout::FixedWidth, u',' },
        { { QStringLiteral("b"), kFormatDelimitedText, FormatDelimiter::Tab, {}, true },
            TextTableSpec::Layout::Delimited, u'\t' },
        { { QStringLiteral("c"), kFormatDelimitedText, FormatDelimiter::Comma, {}, true },
            TextTableSpec::Layout::Delimited, u',' },
        { { QStringLiteral("d"), kFormatDelimitedText, FormatDelimiter::Custom, QStringLiteral("#"), true },
            TextTableSpec::Layout::Delimited, u'#' },
    };
    for (const auto &c : cases) {
        ASSERT_EQ(intSaveImportFormat(c.settings, sampleRows(), false), 0);
        // Built from the format as read back, so the stored "^" has to become a real tab again.
        const TextTableSpec spec = textSpecOfFormat(read(c.settings.name));
        EXPECT_EQ(spec.layout, c.layout) << c.settings.name.toStdString();
        if (c.layout == TextTableSpec::Layout::Delimited)
            EXPECT_EQ(spec.delimiter, c.delimiter) << c.settings.name.toStdString();
        else
            EXPECT_EQ(spec.widths, (QList<int> { 8, 30, 6, 4 }));
        // The names include the generated Default3 and also FREQ, which is not converted: a column
        // left out would shift the ones after it. In the fixed width case 30.5 is cut to 30.
        EXPECT_EQ(spec.names, (QStringList { "ASORD_NO", "TITLE", "Default3", "FREQ" }));
        EXPECT_FALSE(spec.utf8);
    }
}

} // namespace
