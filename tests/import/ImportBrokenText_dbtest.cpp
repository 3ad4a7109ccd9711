// A record of a UTF-16 ISO 2709 file whose title holds half a character (a lone surrogate,
// which such a file can carry): the import takes that record back alone with the refusal
// of the database layer as its reason, the same on both engines, and keeps the others.

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "import/CatalogueImport.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "marc/MarcTestRecords.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"
#include "support/TestData.h"

#include <QFile>
#include <QTemporaryDir>

#include "ImportDbTest.h"
#include "Utf16Iso.h"

namespace {

class ImportBrokenText : public ImportDbTest
{
protected:
    static QStringList column(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(0, i);
        return out;
    }
};

TEST_F(ImportBrokenText, AUtf16RecordWithHalfACharacterIsTakenBackAloneWithTheRefusal)
{
    // the three serials of the test file, numbered N1 to N3, the second one's title with half
    // a character, written as a UTF-16 file
    const QString halfTitle = QStringLiteral("图书") + QChar(0xD800) + QStringLiteral("情报");
    QString text;
    {
        marctest::WideMode wide(true);
        IsoFileReader reader;
        QString error;
        ASSERT_TRUE(reader.open(
            testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")), IsoFileEncoding::Gbk, &error))
            << error.toStdString();
        IsoReadRecord read;
        for (const char *no : { "N1", "N2", "N3" }) {
            ASSERT_TRUE(reader.next(read));
            ASSERT_TRUE(read.good);
            intSetSubfield(read.rec, QStringLiteral("092b"), QString::fromLatin1(no));
            if (QByteArray(no) == "N2")
                intSetSubfield(read.rec, QStringLiteral("200a"), halfTitle);
            text += utf16iso::utf16Iso(read.rec) + QStringLiteral("\r\n");
        }
    }
    const QString path = dir.filePath(QStringLiteral("half.iso"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(utf16iso::utf16Bytes(text, false, true));
    out.close();

    const ImportTarget target { QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("2024-03-01"),
        QString(), QString(), QStringLiteral("CN"), QStringLiteral("CHI"), QStringLiteral("11") };
    ImportRunResult result;
    ASSERT_EQ(intImportIsoFile(path, IsoFileEncoding::Utf16, u'C', target, {}, result), 0)
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(result.stored, 2);
    ASSERT_EQ(result.failures.size(), 1);
    const QString prefix = strImportFailureLine(2, QStringLiteral("ORA-29275: 字段 "));
    EXPECT_TRUE(result.failures[0].startsWith(prefix)) << result.failures[0].toStdString();
    EXPECT_TRUE(result.failures[0].contains(QStringLiteral("（U+D800，在“")) && result.failures[0].contains(QStringLiteral("图书”之后）")))
        << result.failures[0].toStdString();
    EXPECT_EQ(column(QStringLiteral("select asord_no from peri_asord_detl order by asord_no")),
        (QStringList { "N1", "N3" }));
    // nor stored changed: with a question mark or a replacement character in its place
    const QStringList titles = column(QStringLiteral("select m_title from asord_marc order by asord_marc_rec_no"));
    EXPECT_EQ(titles.size(), 2);
    for (const QChar in : { QChar(u'?'), QChar(QChar::ReplacementCharacter) })
        EXPECT_FALSE(titles.join(u'|').contains(QStringLiteral("图书") + in + QStringLiteral("情报")))
            << titles.join(u'|').toStdString();
}

} // namespace
