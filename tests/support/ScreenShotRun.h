#pragma once
// What the screenshot programs of the check-in, claims, handover and first-read windows share
// around their pictures: the program started on a new embedded database in $SERIALS_HOME
// (arguments checked, settings file written, message boxes answered), the titles their rows
// describe, a statement that must run, the two named locations, the check-in search paths,
// and the message boxes shown reported at the end.

#include "ScreenShotHome.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "foundation/Startup.h"
#include "marc/MarcField.h"
#include "marc/MarcRecord.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QString>

#include <cstdio>
#include <functional>
#include <span>

namespace screenshots {

// Says what failed, with the last database error; the program's exit code.
inline int fail(const char *what)
{
    std::fprintf(stderr, "screenshots: %s %s\n", what, qPrintable(g_strErrDesc));
    return 1;
}

struct ShotTitle
{
    const char *no, *title, *issn, *label;
};

inline constexpr ShotTitle kShotTitles[] = { { "2-251", "中国图书馆学报", "1001-8867", "G25/1" },
    { "82-13", "中国科学. 数学", "1674-7216", "O1/12" }, { "2-434", "中国期刊研究", "1005-1805", "G23/3" },
    { "4-120", "中国电机工程学报", "0258-8013", "TM/7" }, { "80-92", "中国机械工程", "1004-132X", "TH/2" } };

// The first n of the titles.
inline std::span<const ShotTitle> shotTitles(std::size_t n = std::size(kShotTitles))
{
    return std::span<const ShotTitle>(kShotTitles).first(n);
}

inline QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

// Runs sql; on a failure prints its start.
inline bool run(const QString &sql)
{
    if (LIB_DB_Execute(sql) == 0)
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(sql.left(200)));
    return false;
}

// The row of the title's record rec, as the lists show it.
inline bool addTitleRow(const QString &rec, const ShotTitle &t)
{
    return run(QStringLiteral("INSERT INTO marc (marc_rec_no,marc_type,doc_type_code,marc_use_flag,lang_code,"
                              "country_code,m_title,m_isbn,m_publisher,m_pub_year) VALUES "
                              "(%1,'C','11','3','chi','CN',%2,%3,'科学出版社','2026')")
                   .arg(q(rec), q(QString::fromUtf8(t.title)), q(QString::fromUtf8(t.issn))));
}

// The title's record rec, written as a cataloguer leaves it: its row, its text (ISSN, title
// with its statement of responsibility, publisher) and its title and ISSN index entries.
inline bool addTitleRecord(const QString &rec, const ShotTitle &t)
{
    MarcRecord m;
    m.MarcType = "C";
    m.DocType = "11";
    m.Leader = "00000nas0 2200000   450 ";
    const QString title = QString::fromUtf8(t.title), issn = QString::fromUtf8(t.issn);
    intAddField(m, MakeField(QStringLiteral("001"), QString(), rec));
    intAddField(m,
        MakeField(QStringLiteral("011"), QStringLiteral("  "),
            QStringLiteral("\x1f"
                           "a")
                + issn));
    intAddField(m,
        MakeField(QStringLiteral("200"), QStringLiteral("1 "),
            QStringLiteral("\x1f"
                           "a")
                + title
                + QStringLiteral("\x1f"
                                 "f本刊编辑部编")));
    intAddField(m,
        MakeField(QStringLiteral("210"), QStringLiteral("  "),
            QStringLiteral("\x1f"
                           "a北京\x1f"
                           "c科学出版社\x1f"
                           "d2026")));
    return addTitleRow(rec, t)
        && run(QStringLiteral("INSERT INTO marc_data (marc_rec_no,data_serial,marc01) VALUES (%1,1,%2)")
                   .arg(q(rec), q(strMarcToIso(m))))
        && run(QStringLiteral(
            "INSERT INTO marc_idx (marc_rec_no,marc_idx_grp,marc_data_code,marc_idx_cont) VALUES "
            "(%1,'02','200a',%2),(%1,'05','011a',%3)")
                   .arg(q(rec), q(title), q(issn)));
}

// The titles sent by distributor 102 in the year batch 202601, each with its record, its order
// line, its subscribers 01 (two copies) and 02 (one) with their check-in settings, and three
// distribution places with its shelf mark.
inline bool addSentTitles()
{
    int n = 0;
    for (const ShotTitle &t : shotTitles()) {
        const QString rec = QString::number(++n).rightJustified(10, u'0');
        const QString no = QString::fromUtf8(t.no);
        if (!addTitleRecord(rec, t)
            || !run(QStringLiteral(
                "INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,peri_ord_qty,"
                "ord_flag,new_ord_flag,end_ord_flag,get_mode_code,carrier_code,publ_freq,money_code,"
                "peri_price,peri_total_price,aslack_ysno,qty_of_year,remark) VALUES "
                "('102','202601',%1,%2,3,'1','1','0',"
                "'01','001','f','01',40,480,'1',12,'全年')")
                        .arg(q(no), q(rec))))
            return false;
        for (const char *loc : { "01", "02" })
            if (!run(QStringLiteral("INSERT INTO m_sub_ord_lst "
                                    "(publ_code,peri_ord_year,asord_no,location,sub_peri_qty,chk_stat) "
                                    "VALUES ('102','202601',%1,'%2',%3,'1')")
                         .arg(q(no), QLatin1String(loc),
                             loc[1] == '1' ? QStringLiteral("2") : QStringLiteral("1")))
                || !run(QStringLiteral(
                    "INSERT INTO m_peri_chk_cfg (publ_code,peri_ord_year,asord_no,location,finish_flag) "
                    "VALUES ('102','202601',%1,'%2','1')")
                            .arg(q(no), QLatin1String(loc))))
                return false;
        if (!run(QStringLiteral(
                "INSERT INTO m_peri_ord_dist_lst (publ_code,peri_ord_year,asord_no,location,dist_loca,"
                "dist_qty,label) VALUES "
                "('102','202601',%1,'01','01',1,%2),('102','202601',%1,'01','02',1,%2),"
                "('102','202601',%1,'02','02',1,%2)")
                     .arg(q(no), q(QString::fromUtf8(t.label)))))
            return false;
    }
    return true;
}

// Names the locations 01 and 02 and reads the location lists again.
inline bool nameLocations()
{
    for (const char *sql : { "DELETE FROM location_lst WHERE location IN ('01', '02')",
             "INSERT INTO location_lst (location, location_name) VALUES ('01', '总馆'), ('02', "
             "'现刊阅览室')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    return intLoadCodeTables() == 0 && subLoadLocaList(-1) == 0;
}

// The check-in search paths: title, ISSN, subscription number.
inline void useCheckInSearchPaths()
{
    g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("刊名"), 0 };
    g_udtChkSearchPath[1] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
    g_udtChkSearchPath[2] = { QStringLiteral("99"), QStringLiteral("征订号"), 0 };
    g_intChkSearchPathCnt = 3;
}

// The application with the program's name and icon, its message boxes answered while it runs.
class ScreenShotRun
{
public:
    ScreenShotRun(int &argc, char **argv)
        : m_argc(argc)
        , m_argv(argv)
        , m_app(argc, argv)
    {
        QApplication::setApplicationName(QStringLiteral("连续出版物"));
        QApplication::setWindowIcon(Pictures::appIcon());
    }

    // Checks the arguments (the output folder; SERIALS_HOME a new folder), writes the settings
    // file, starts the program on its new database and adds the pictures' rows. 0 when done,
    // else the exit code.
    [[nodiscard]] int start(const char *program, const std::function<bool()> &addRows)
    {
        if (m_argc < 2 || qEnvironmentVariableIsEmpty("SERIALS_HOME")) {
            const QByteArray usage
                = QByteArrayLiteral("usage: SERIALS_HOME=<new folder> ") + program + " <output folder>";
            return fail(usage.constData());
        }
        m_out = QDir(QString::fromLocal8Bit(m_argv[1]));
        if (!LIB_WriteScreenShotHome(qEnvironmentVariable("SERIALS_HOME")))
            return fail("cannot write the settings file");
        LIB_StartUp(QString());
        if (!addRows())
            return fail("cannot add the rows of the screenshots");
        return 0;
    }

    // The output folder.
    const QDir &out() const { return m_out; }

    // Prints the texts of the message boxes answered, if any.
    void reportBoxes() const
    {
        if (!m_answerer.texts().isEmpty())
            std::fprintf(stderr, "boxes: %s\n", qPrintable(m_answerer.texts().join(u'|')));
    }

private:
    int m_argc;
    char **m_argv;
    QApplication m_app;
    platform::MessageBoxAnswerer m_answerer;
    QDir m_out;
};

} // namespace screenshots
