#pragma once
// The call-number dialog as a storage window opens it: class I247.5 of scheme 1 and document
// type 11 with the stored serial 0012 in group 01, the record R1, and the dialog shown with
// the record's class number.

#include "StorageTestData.h"

#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "marc/MarcTestRecords.h"
#include "storage/frmOldCreateCallNo.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace storagetest {

// The parameters, messages and code lists the dialog reads, as the client loads them.
inline void loadCallNoLists()
{
    ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(LIB_DB_Select("SELECT doc_type_code, doc_type_name, doc_type_prop FROM doc_type_code WHERE "
                            "code_use_flag='1' ORDER BY doc_type_sort",
                  g_varDocType),
        0);
    ASSERT_EQ(LIB_DB_Select("SELECT grp_code, grp_name FROM cls_group ORDER BY grp_code", g_varClsGroup), 0);
    ASSERT_EQ(
        LIB_DB_Select("SELECT cls_id, cls_name, marc_field FROM classifica_code WHERE code_use_flag='1' "
                      "ORDER BY cls_id",
            g_varClsScheme),
        0);
}

inline void setBookNumberKind(const char *kind)
{
    exec(QStringLiteral("UPDATE sys_comm_para SET sys_para_value='%1' WHERE sys_para_code='21'")
             .arg(QString::fromLatin1(kind)));
    loadCallNoLists();
}

inline void addClassSerial(const QString &clsNo, const QString &group, const QString &maxSerial)
{
    exec(QStringLiteral("INSERT INTO max_class_serial (doc_type_code,cls_id,cls_no,grp_code,class_prefix,"
                        "max_serial,postfix) VALUES ('11','1',%1,%2,'',%3,'')")
             .arg(LIB_SqlStr(clsNo), LIB_SqlStr(group), LIB_SqlStr(maxSerial)));
}

// The stored serial of I247.5 in group 01.
inline QStringList storedSerial()
{
    return rowsOf(QStringLiteral(
        "SELECT max_serial FROM max_class_serial WHERE cls_no='I247.5' AND grp_code='01' AND cls_id='1'"));
}

inline void callNoFixture()
{
    exec("INSERT INTO cls_group (grp_code, grp_name) VALUES ('01', '期刊组')");
    exec("INSERT INTO cls_group (grp_code, grp_name) VALUES ('02', '报纸组')");
    exec("INSERT INTO cls_group (grp_code, grp_name) VALUES ('10', '特藏组')");
    exec("INSERT INTO marc (marc_rec_no,doc_type_code) VALUES ('R1','11')");
    addClassSerial(QStringLiteral("I247.5"), QStringLiteral("01"), QStringLiteral("0012"));
    loadCallNoLists();
}

// A periodical record of that MARC type with class number I247.5 in the field given, saved;
// its number.
inline QString saveClassRecord(const char *marcType, const char *classField)
{
    using namespace marctest;
    MarcRecord rec
        = recordOf({ { "001", QString(10, u' ') }, { "200", QStringLiteral("1 ") + sub('a', "刊") },
                       { QString::fromLatin1(classField), QStringLiteral("  ") + sub('a', "I247.5") } },
            marcType);
    rec.Kind = 0;
    rec.DocType = QStringLiteral("11");
    rec.UseFlag = QStringLiteral("0");
    rec.RecNo = strGetNewMarcNo(0).rightJustified(10, u'0');
    EXPECT_EQ(intSaveMarc(rec, 1), 0) << g_strErrDesc.toStdString();
    return rec.RecNo;
}

// Shows the dialog as the bound-volume window does for record R1 with class number I247.5,
// runs fn once it holds the focus, and cancels it unless fn closed it.
inline void showCallNoDialog(frmOldCreateCallNo &d, const std::function<void(frmOldCreateCallNo &)> &fn,
    const QString &classNo = QStringLiteral("I247.5"))
{
    d.m_blnTrans = true;
    d.m_strMARC = QStringLiteral("R1");
    d.m_strDocType = QStringLiteral("11");
    d.strMarcType = QStringLiteral("C");
    d.m_strCallNo = classNo;
    d.m_strType = QStringLiteral("CheckStore");
    bool seen = false;
    whenModalShown(QStringLiteral("frmOldCreateCallNo"), [&](QWidget &) {
        seen = true;
        fn(d);
        if (d.isVisible())
            clickOn(d.cmdCancel);
    });
    d.exec();
    EXPECT_TRUE(seen);
}

// F1 and OK, and F1 and OK again after each refusal, at most attempts times: the number
// registered, or "" when none went through.
inline QString registerByF1(frmOldCreateCallNo &d, int attempts = 2)
{
    QString registered;
    showCallNoDialog(d, [&](frmOldCreateCallNo &dlg) {
        for (int attempt = 0; attempt < attempts && dlg.isVisible(); ++attempt) {
            clickOn(dlg.txtCallNo); // back from the OK button
            pressKey(Qt::Key_F1);
            clickOn(dlg.cmdOk);
        }
    });
    if (d.m_blnSuc)
        registered = d.m_strCallNoNew;
    return registered;
}

} // namespace storagetest
