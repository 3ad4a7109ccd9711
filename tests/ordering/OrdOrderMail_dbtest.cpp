// The order mail to the supplier as a user sends it: "发送邮件订单" clicked in the order
// workspace, the dialog checked for its preset texts, the sender typed and confirmed; the
// queued row of mail_data read back with its attachment, which the table reader opens.
#include "OrdPrintFixture.h"

#include "foundation/Messages.h"
#include "ordering/OrdOrderMail.h"
#include "ordering/frmOrdSendMail.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/TableReader.h"
#include "support/OpenpyxlSheet.h"
#include "support/RefusedCommit.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ordermail {

using namespace printfixture;
using namespace sendtest;

struct QueuedRow
{
    QString id, typeCode, email, name, getDate, subject, body, attachType, attachName;
    QByteArray bytes;
};

QList<QueuedRow> queued()
{
    auto rs = g_objOraDB->openResultSet(QStringLiteral(
        "SELECT id, type_code, email, name, get_date, m_title, remark, attachment_type1, attachment_name1, "
        "attachment_file_bytes1 FROM mail_data ORDER BY id"));
    QList<QueuedRow> out;
    if (!rs)
        return out;
    for (int r = 0; r < rs->rowCount(); ++r)
        out.append({ rs->value(0, r).toString(), rs->value(1, r).toString(), rs->value(2, r).toString(),
            rs->value(3, r).toString(), rs->value(4, r).toString(), rs->value(5, r).toString(),
            rs->value(6, r).toString(), rs->value(7, r).toString(), rs->value(8, r).toString(),
            rs->value(9, r).toByteArray() });
    return out;
}

// Every row of the workbook's first sheet.
QList<QStringList> workbookRows(const QString &path)
{
    QString error;
    auto reader = TableReader::open(path, &error);
    EXPECT_TRUE(reader) << error.toStdString();
    if (!reader || !reader->selectSheet(0, &error))
        return {};
    QList<QStringList> rows;
    for (qint64 r = 0; r < reader->rowCount(); ++r) {
        QStringList cells = reader->row(r);
        while (cells.size() < 15)
            cells << QString(); // a row ends at its last filled cell
        rows << cells;
    }
    return rows;
}

// The rows of a queued attachment, read back from its bytes. A workbook carries the time it
// was written, so two mails of one catalogue are compared by what they hold.
QList<QStringList> workbookRowsOf(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attachment.xlsx"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    f.close();
    return workbookRows(path);
}

// The read and write permissions of owner, group and others of a file.
QFile::Permissions permissionsOf(const QString &path)
{
    return QFileInfo(path).permissions()
        & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
            | QFile::WriteOther);
}

class OrdOrderMail : public OrdWorkspaceTest
{
protected:
    QTemporaryDir tempDir;
    QString savedTemp;

    // Three items of P1 2024-01: "0012" (a leading zero), M-1 renamed, M-3 with an
    // acquisition mode missing from its list.
    void SetUp() override
    {
        OrdWorkspaceTest::SetUp();
        savedTemp = g_strSysPath[5];
        g_strSysPath[5] = tempDir.path() + u'/';
        ordertest::run("UPDATE publish_busi SET publ_email='orders@p1.example' WHERE publ_code='P1'");
        ordertest::addItems(kPubl, kYear, QStringLiteral("M"), 3, 1);
        ordertest::run("UPDATE m_peri_ord_detl SET asord_no='0012', fmt_asord_no='0012', kind_no='Z1', "
                       "remark='007号' WHERE asord_no='M-2'");
        ordertest::run("UPDATE m_peri_ord_detl SET peri_type='1' WHERE asord_no='M-1'");
        ordertest::run("UPDATE m_peri_ord_detl SET peri_type='9', get_mode_code='ZZ' WHERE asord_no='M-3'");
    }
    void TearDown() override
    {
        g_strSysPath[5] = savedTemp;
        OrdWorkspaceTest::TearDown();
    }

    // When the mail dialog opens: fn on it (the texts typed, the buttons clicked).
    void whenMail(std::function<void(frmOrdSendMail &)> fn, bool *seen = nullptr)
    {
        whenModal(QStringLiteral("frmOrdSendMail"), [fn](QWidget &m) { fn(static_cast<frmOrdSendMail &>(m)); },
            seen);
    }
    static void typeInto(QWidget *box, const QString &text)
    {
        clickOn(box);
        retype(text);
    }
};

TEST_F(OrdOrderMail, TheMailIsPresetQueuedWithItsWorkbookAndReadBack)
{
    openCatalogue(3);
    QString to, subject, body;
    bool seen = false;
    whenMail(
        [&](frmOrdSendMail &m) {
            to = m.txtTo->text();
            subject = m.txtSubject->text();
            body = m.bodyText();
            EXPECT_TRUE(m.txtFrom->text().isEmpty());
            typeInto(m.txtFrom, QStringLiteral(" 期刊部 "));
            clickOn(m.cmdOk);
        },
        &seen);
    clickTool("cmdEmail");
    ASSERT_TRUE(seen);
    const QString date = LIB_GetEnv(1).toString();
    EXPECT_EQ(to, QStringLiteral("orders@p1.example"));
    EXPECT_EQ(subject, QStringLiteral("测试图书馆 [202401] 订单"));
    EXPECT_EQ(body.split(QStringLiteral("\r\n")),
        (QStringList { "邮局发行：", "测试图书馆 [202401] 订单", "本期订单数据详见附件，格式为xlsx文件，数据格式未加密。",
            "发订日期： " + date, "联系电话：", "收到订单后，请务必来电确认。" }));
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral(" 发送邮件成功！") });

    const QList<QueuedRow> rows = queued();
    ASSERT_EQ(rows.size(), 1);
    const QueuedRow &r = rows[0];
    EXPECT_TRUE(r.id.startsWith(QStringLiteral("ORDT001") + date)) << r.id.toStdString();
    EXPECT_EQ(r.typeCode, QStringLiteral("702"));
    EXPECT_EQ(r.email, to);
    EXPECT_EQ(r.name, QStringLiteral(" 期刊部 ")) << "as typed, blanks kept";
    EXPECT_EQ(r.getDate, date);
    EXPECT_EQ(r.subject, subject);
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.attachType, QStringLiteral("2"));
    EXPECT_EQ(r.attachName, QStringLiteral("邮局发行_202401.xlsx"));
    const QString file = QDir(tempDir.path()).filePath(r.attachName);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(r.bytes, f.readAll()) << "the row holds the file's bytes exactly";
    EXPECT_EQ(permissionsOf(file), QFile::ReadOwner | QFile::WriteOwner)
        << "the order data is its owner's alone";
    // the prices as the server gives their text
    const auto prices = [](const char *no) {
        return sendtest::rows(QStringLiteral("SELECT peri_price, peri_total_price, fore_price, fore_total_price FROM "
                                   "m_peri_ord_detl WHERE asord_no='%1'")
                .arg(QLatin1String(no)))
            .split(u'|');
    };
    EXPECT_EQ(workbookRows(file),
        (QList<QStringList> { mailGridCaptions(),
            QStringList { "0012", "期刊M-2", "1000-1001", "Z1", "1", "正常刊", "购买", "月刊", "印刷型", "人民币" }
                + prices("0012") + QStringList { "007号" },
            QStringList { "M-1", "期刊M-1", "1000-1000", "", "1", "改名刊", "购买", "月刊", "印刷型", "人民币" }
                + prices("M-1") + QStringList { "" },
            QStringList { "M-3", "期刊M-3", "1000-1002", "", "1", "正常刊", "ZZ", "月刊", "印刷型", "人民币" }
                + prices("M-3") + QStringList { "" } }));
}

// The supplier can total the copies and prices of the queued attachment: they are numbers,
// and subscription numbers, ISSN and codes stay texts, leading zeros and codes of digits
// alone included, as a second reader sees them.
TEST_F(OrdOrderMail, TheAttachmentHoldsCopiesAndPricesAsNumbersAndCodesAsText)
{
    if (!openpyxlInstalled())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps.sh installs it)";
    ordertest::run("UPDATE m_peri_ord_detl SET peri_ord_qty=3, peri_price=12.5, peri_total_price=150, "
                   "fore_price=1.05, fore_total_price=12.6 WHERE asord_no='0012'");
    // a column of codes made of digits alone, which a guess by the cells would take for numbers
    ordertest::run("UPDATE m_peri_ord_detl SET kind_no='730' WHERE asord_no='0012'");
    ordertest::run("UPDATE m_peri_ord_detl SET kind_no='100' WHERE asord_no='M-1'");
    ordertest::run("UPDATE m_peri_ord_detl SET kind_no='200' WHERE asord_no='M-3'");
    openCatalogue(3);
    whenMail([](frmOrdSendMail &m) {
        typeInto(m.txtFrom, QStringLiteral("期刊部"));
        clickOn(m.cmdOk);
    });
    clickTool("cmdEmail");
    const QList<QueuedRow> rows = queued();
    ASSERT_EQ(rows.size(), 1);
    const OpenpyxlSheet sheet = OpenpyxlSheet::ofBytes(rows[0].bytes);
    ASSERT_TRUE(sheet.isRead()) << sheet.error().toStdString();
    for (int c = 1; c <= 15; ++c)
        EXPECT_EQ(sheet.typedValue(1, c), QStringLiteral("s str '%1'").arg(mailGridCaptions()[c - 1]));
    struct Case
    {
        int row, col; // row 2 the item 0012, row 3 M-1
        const char *cell;
    };
    const Case cases[] = {
        { 2, 1, "s str '0012'" },
        { 2, 3, "s str '1000-1001'" },
        { 2, 4, "s str '730'" },
        { 2, 5, "n int 3" },
        { 2, 6, "s str '正常刊'" },
        { 2, 10, "s str '人民币'" },
        { 2, 11, "n float 12.5" },
        { 2, 12, "n int 150" },
        { 2, 13, "n float 1.05" },
        { 2, 14, "n float 12.6" },
        { 2, 15, "s str '007号'" },
        { 3, 1, "s str 'M-1'" },
        { 3, 4, "s str '100'" },
        { 3, 5, "n int 1" },
        { 3, 11, "n int 10" },
        { 3, 12, "n int 120" },
        { 3, 13, "n int 0" },
        { 3, 14, "n int 0" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(sheet.typedValue(c.row, c.col), QString::fromUtf8(c.cell)) << c.row << "," << c.col;
    for (int c : { 5, 11, 12, 13, 14 })
        EXPECT_EQ(sheet.type(4, c), QStringLiteral("n")) << "M-3, column " << c;
    EXPECT_EQ(sheet.typedValue(4, 4), QStringLiteral("s str '200'"));
}

// Each refusal keeps the dialog open with what was typed; blanks alone count as nothing.
TEST_F(OrdOrderMail, EachMissingTextIsRefusedInTurnAndNothingIsQueued)
{
    ordertest::run("UPDATE publish_busi SET publ_email=NULL WHERE publ_code='P1'");
    openCatalogue(3);
    QStringList shown;
    bool open = false;
    whenMail([&](frmOrdSendMail &m) {
        EXPECT_TRUE(m.txtTo->text().isEmpty()) << "the supplier has no address";
        typeInto(m.txtSubject, QStringLiteral(" "));
        const std::pair<QLineEdit *, const char *> steps[] = { { m.txtFrom, "  " }, { m.txtFrom, "期刊部" },
            { m.txtTo, "a@b.example" } };
        for (const auto &[box, text] : steps) {
            typeInto(box, QString::fromUtf8(text));
            clickOn(m.cmdOk);
        }
        open = m.isVisible();
        clickOn(m.cmdCancel);
    });
    clickTool("cmdEmail");
    EXPECT_TRUE(open);
    EXPECT_EQ(boxes->texts(),
        (QStringList { "请输入完整的发信人信息！", "请输入完整的收信人信息！", "请输入主题！" }));
    EXPECT_TRUE(queued().isEmpty());
}

// A name that would lead out of the folder is made one name inside it, written for its
// owner alone.
TEST_F(OrdOrderMail, ASupplierNameWithSeparatorsWritesInsideTheTemporaryFolder)
{
    ordertest::run("UPDATE publish_busi SET publ_name='a/../b' WHERE publ_code='P1'");
    g_varPublisher = ordertest::codeTable({ { "P1", "a/../b" } });
    openCatalogue(3);
    whenMail([](frmOrdSendMail &m) {
        typeInto(m.txtFrom, QStringLiteral("期刊部"));
        clickOn(m.cmdOk);
    });
    clickTool("cmdEmail");
    const QList<QueuedRow> rows = queued();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].attachName, QStringLiteral("a____b_202401.xlsx"));
    EXPECT_EQ(QDir(tempDir.path()).entryList(QDir::Files), QStringList { rows[0].attachName });
    EXPECT_FALSE(QFileInfo::exists(tempDir.path() + QStringLiteral("/../b_202401.xlsx")));
    EXPECT_EQ(permissionsOf(QDir(tempDir.path()).filePath(rows[0].attachName)),
        QFile::ReadOwner | QFile::WriteOwner);
}

// A supplier's name at its column's full width (100 characters, 300 bytes) would make a
// name longer than a file name may be: the workbook is written and queued under a shorter
// one that keeps the year batch.
TEST_F(OrdOrderMail, ASupplierNameAtFullWidthIsShortenedBeforeTheYearBatch)
{
    const QString longName(100, QChar(0x520A));
    ordertest::run(
        QStringLiteral("UPDATE publish_busi SET publ_name='%1' WHERE publ_code='P1'").arg(longName));
    g_varPublisher = ordertest::codeTable({ { "P1", longName } });
    openCatalogue(3);
    whenMail([](frmOrdSendMail &m) {
        typeInto(m.txtFrom, QStringLiteral("期刊部"));
        clickOn(m.cmdOk);
    });
    clickTool("cmdEmail");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral(" 发送邮件成功！") });
    const QList<QueuedRow> rows = queued();
    ASSERT_EQ(rows.size(), 1);
    const QString name = longName.left(77) + QStringLiteral("_202401.xlsx");
    EXPECT_EQ(rows[0].attachName, name);
    EXPECT_EQ(QDir(tempDir.path()).entryList(QDir::Files), QStringList { name });
    QFile f(QDir(tempDir.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(rows[0].bytes, f.readAll());
}

// The commit refused after the row went in: nothing stays queued, the dialog stays open
// with what was typed, and the next confirm queues once the server takes it.
TEST_F(OrdOrderMail, ARefusedCommitLeavesNoRowAndTheDialogOpen)
{
    openCatalogue(3);
    ASSERT_TRUE(refuseCommitsWriting(QStringLiteral("mail_data")));
    bool open = false;
    QString from;
    whenMail([&](frmOrdSendMail &m) {
        typeInto(m.txtFrom, QStringLiteral("期刊部"));
        clickOn(m.cmdOk);
        open = m.isVisible();
        from = m.txtFrom->text();
        clickOn(m.cmdCancel);
    });
    clickTool("cmdEmail");
    EXPECT_TRUE(open);
    EXPECT_EQ(from, QStringLiteral("期刊部"));
    ASSERT_EQ(boxes->texts().size(), 1);
    EXPECT_TRUE(boxes->texts()[0].contains(QStringLiteral("发送邮件失败! "))) << boxes->texts()[0].toStdString();
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_FALSE(g_objOraDB->inTransaction());
}

// Two mails within one second: the second key is built from the next server second.
TEST_F(OrdOrderMail, TwoMailsOfOneWorkerWithinASecondGetTwoKeys)
{
    openCatalogue(3);
    for (int i = 0; i < 2; ++i) {
        whenMail([](frmOrdSendMail &m) {
            typeInto(m.txtFrom, QStringLiteral("期刊部"));
            clickOn(m.cmdOk);
            if (m.isVisible()) {
                ADD_FAILURE() << "not queued";
                clickOn(m.cmdCancel);
            }
        });
        clickTool("cmdEmail");
    }
    EXPECT_EQ(boxes->texts(), (QStringList { " 发送邮件成功！", " 发送邮件成功！" }));
    const QList<QueuedRow> rows = queued();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_NE(rows[0].id, rows[1].id);
    const QList<QStringList> first = workbookRowsOf(rows[0].bytes);
    ASSERT_EQ(first.size(), 4) << "the caption row and the catalogue's three items";
    EXPECT_EQ(first[0], mailGridCaptions());
    QStringList numbers;
    for (qsizetype r = 1; r < first.size(); ++r)
        numbers << first[r].value(0);
    EXPECT_EQ(numbers, (QStringList { "0012", "M-1", "M-3" }));
    EXPECT_EQ(workbookRowsOf(rows[1].bytes), first) << "the same catalogue's workbook both times";
}

// The order document's own mail command opens the same dialog for its catalogue.
TEST_F(OrdOrderMail, TheOrderDocumentsMailCommandOpensTheDialog)
{
    openCatalogue(3);
    QString subject;
    whenMail([&](frmOrdSendMail &m) {
        subject = m.txtSubject->text();
        clickOn(m.cmdCancel);
    });
    DockCommand *c = list->dsMain->command(QStringLiteral("cmdEmailSend"));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->isEnabled());
    c->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(subject, QStringLiteral("测试图书馆 [202401] 订单"));
    EXPECT_TRUE(queued().isEmpty());
}

// An empty catalogue still mails its caption row.
TEST_F(OrdOrderMail, AnEmptyCatalogueMailsTheCaptionRowOnly)
{
    ordertest::run("DELETE FROM m_peri_ord_detl");
    openCatalogue(0);
    whenMail([](frmOrdSendMail &m) {
        typeInto(m.txtFrom, QStringLiteral("期刊部"));
        clickOn(m.cmdOk);
    });
    clickTool("cmdEmail");
    const QList<QueuedRow> rows = queued();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(workbookRows(QDir(tempDir.path()).filePath(rows[0].attachName)),
        QList<QStringList> { mailGridCaptions() });
}

} // namespace ordermail
