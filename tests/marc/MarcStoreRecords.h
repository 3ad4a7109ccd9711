#pragma once
// Stored-record fixtures of the MARC storage tests: a CN MARC record whose text spans more
// than one piece, a MARC 21 record with combining accents and Cyrillic, and the fields of a
// record as text for comparing a loaded record with the saved one.

#include "MarcTestRecords.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "support/DbFixture.h"

#include <QVector>

#include <utility>

namespace marctest {

using StoredFields = QVector<std::pair<QString, QString>>; // tag, field text

inline StoredFields storedFields(const MarcRecord &rec)
{
    StoredFields out;
    for (int i = 0; i < rec.FieldCount; ++i)
        out.append({ rec.Directory[i].Tag.toString(), marcdata::fieldText(rec, i) });
    return out;
}

inline QString repeatText(const QString &piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// A CN MARC record whose text spans several pieces (a 1260-character Chinese note is
// 2520 display columns) and a MARC 21 record with combining accents and Cyrillic.
inline FieldList chineseFields()
{
    return {
        { "010", "  " + sub('a', "978-7-01-000000-1") },
        { "101", "0 " + sub('a', "chi") },
        { "200", "1 " + sub('a', "中国图书馆学报") + sub('f', "国家图书馆") },
        { "210", "  " + sub('a', "北京") + sub('c', "国家图书馆出版社") + sub('d', "2023") },
        { "330", "  " + sub('a', repeatText(QStringLiteral("期刊编目与馆藏管理"), 140)) },
        { "606", "0 " + sub('a', "图书馆学") },
        { "701", " 0" + sub('a', "张三") },
    };
}

inline FieldList latinFields()
{
    return {
        { "008", "230515s2023    xxu                 eng d" },
        { "020", "  " + sub('a', "0306406152") },
        { "050", " 0" + sub('a', "QA76.73 .C15") },
        { "100", "1 " + sub('a', QString::fromUtf8("Dostoevski\u0306i\u0306, Fe\u0308dor")) },
        { "245", "10" + sub('a', QString::fromUtf8("Преступление и наказание / Cafe\u0301 Noël")) },
        { "260", "  " + sub('a', "New York") + sub('b', "Penguin") + sub('c', "c1999.") },
        { "650", " 0" + sub('a', QString::fromUtf8("Русская литература")) },
    };
}

inline MarcRecord makeRecord(int family, bool chinese)
{
    static const char *const types[3][2] = { { "U", "C" }, { "U", "C" }, { "u", "c" } };
    MarcRecord rec = recordOf(chinese ? chineseFields() : latinFields(), types[family][chinese]);
    rec.Kind = family;
    rec.DocType = "11";
    rec.UseFlag = "1";
    return rec;
}

inline MarcRecord loadFamily(int family, const QString &recNo)
{
    switch (family) {
    case 0:
        return GetMarcRecord(recNo);
    case 1:
        return GetAsordMarcRecord(recNo);
    default:
        return GetAuMarcRecord(recNo);
    }
}

// A database test that saves records: a cataloguer logged in and the index parameters loaded.
class StoreDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        g_strUserNo = QStringLiteral("T001");
        g_strCatalogLevel = QStringLiteral("2");
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
    }
};

} // namespace marctest
