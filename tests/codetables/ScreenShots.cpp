// Opens the code-table editors, the binding-price, fund-source, pick-list and title-assignment windows with a
// few rows each on a new embedded database in $SERIALS_HOME and saves each as a PNG file into the folder
// given as the first argument. Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotHome.h"
#include "codetables/frmOptBindPrice.h"
#include "codetables/frmOptCode.h"
#include "codetables/frmOptFundSrc.h"
#include "codetables/frmOptLevelMan.h"
#include "codetables/frmOptPickList.h"
#include "foundation/LibDb.h"
#include "foundation/Startup.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Prints the reason to stderr and returns 1, so `main` can report and leave in one statement.
int fail(const char *what)
{
    std::fprintf(stderr, "screenshots: %s\n", what);
    return 1;
}

// The statements run in this order. Binders and sizes come before the prices that combine them,
// for example price 12.5 for binder 001 and size 16. Adjacent literals join into one string, so
// only the comma ends a statement, and leaving one out would merge two inserts. Some values carry
// double quotes, a doubled apostrophe, `%` or `_`, and others are a single space, so the pictures
// also show such text and blank cells.
const char *const kRows[] = {
    "INSERT INTO bookbinder VALUES ('001', '北京新华装订厂', '新华', '北京市海淀区学院路 5 号', '100083', "
    "'010-62345678', '010-62345679', 'ftp.xinhua.example', 'bind@xinhua.example', '工商银行海淀支行', "
    "'0200 0045 1234', '王明', '1')",
    "INSERT INTO bookbinder VALUES ('002', '华东\"精装\"工场', '华东', '上海市徐汇区 100%_号', '200030', "
    "'021-64001234', ' ', ' ', ' ', ' ', ' ', '李红', '1')",
    "INSERT INTO bookbinder VALUES ('003', 'O''Brien Bindery', 'OBB', 'Dublin', 'D02', ' ', ' ', ' ', ' ', ' "
    "', ' ', "
    "' ', '0')",
    "INSERT INTO book_size VALUES ('16', '十六开', '1')",
    "INSERT INTO book_size VALUES ('32', '三十二开', '1')",
    "INSERT INTO book_size VALUES ('A4', 'A4 (210×297)', '0')",
    "INSERT INTO peri_deal_code VALUES ('1', '剔旧报废')",
    "INSERT INTO peri_deal_code VALUES ('2', '赠送')",
    "INSERT INTO peri_deal_code VALUES ('3', '调拨_100%')",
    "INSERT INTO peri_level VALUES ('A', '核心期刊')",
    "INSERT INTO peri_level VALUES ('B', '重要期刊')",
    "INSERT INTO peri_level VALUES ('C', '一般期刊')",
    "INSERT INTO bind_price VALUES ('001', '16', 12.5)",
    "INSERT INTO bind_price VALUES ('001', '32', 9)",
    "INSERT INTO bind_price VALUES ('002', '16', 15)",
    "INSERT INTO fund_src_code (fund_src_code, fund_src_name, code_use_flag, indep_flag, remark, resp_wkr) "
    "VALUES ('02', '科研经费', '1', '1', '课题 \"甲\"', 'W001')",
    "INSERT INTO fund_src_code (fund_src_code, fund_src_name, code_use_flag, indep_flag, remark, resp_wkr) "
    "VALUES ('03', '赠刊_100%', '0', '0', ' ', 'W001')",
    "INSERT INTO marc (marc_rec_no, marc_type, doc_type_code) VALUES ('0000000001', 'C', '11')",
    "INSERT INTO marc (marc_rec_no, marc_type, doc_type_code) VALUES ('0000000002', 'C', '11')",
    "INSERT INTO kern_imp (level_code, marc_rec_no) VALUES ('0', '0000000001')",
    "INSERT INTO kern_imp (level_code, marc_rec_no) VALUES ('0', '0000000002')",
    "INSERT INTO publish_busi (publ_code, publ_name, publ_address, publ_tele, contact) VALUES ('101', "
    "'中国图书进出口总公司', '北京市朝阳区工体东路 16 号', '010-65086688', '张力')",
    "INSERT INTO publish_busi (publ_code, publ_name, publ_address, publ_tele, contact) VALUES ('102', "
    "'邮局\"报刊\"发行局', '上海市 100%_号', ' ', '李红')",
    "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('103', 'O''Reilly Media')",
    "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('102', '1', 0)",
    "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('101', '1', 1)",
    "INSERT INTO prio_reader (prio_reader_code, prio_reader_name, prio_reader_addr, postcode, "
    "prio_reader_tele, "
    "prio_reader_email) VALUES ('R001', '馆长室', '图书馆 3 楼', '100871', '62751234', 'boss@lib.example')",
    "INSERT INTO prio_reader (prio_reader_code, prio_reader_name) VALUES ('R002', '采编部\"甲\"')",
    "INSERT INTO prio_read_lst (prio_reader_code, marc_rec_no) VALUES ('R001', '0000000001')",
    "INSERT INTO max_number (class_type_code, class_type_name, prop_prefix, max_prop_no, check_batch_prefix, "
    "batch_serial_width, resp_wkr) VALUES ('01', '中文期刊', 'ZQ', '000123', 'PC', 4, 'W001')",
    "INSERT INTO max_number (class_type_code, class_type_name, prop_prefix, max_prop_no, check_batch_prefix, "
    "batch_serial_width, resp_wkr) VALUES ('02', '外文_期刊%', 'WQ', ' ', ' ', 0, 'W001')",
};

} // namespace

// Checks the arguments, writes the settings, starts the program and adds the rows, giving up with
// exit code 1 if the arguments, the settings or a row fail. Only then are the windows opened, one
// after another, each closed before the next is created. A picture that cannot be saved is counted
// and the run goes on, so one failure does not cost the remaining pictures.
int main(int argc, char **argv)
{
    // Must exist before the icon is loaded or a widget is created, since Qt needs the application
    // object for both.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("连续出版物"));
    QApplication::setWindowIcon(Pictures::appIcon());
    // Tested before `argv[1]` is read and before anything is written to disk.
    if (argc < 2 || qEnvironmentVariableIsEmpty("SERIALS_HOME"))
        return fail("usage: SERIALS_HOME=<new folder> codetables_screenshots <output folder>");
    // Command-line arguments arrive in the locale's encoding, unlike the literals in `kRows`,
    // which are read as UTF-8.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString home = qEnvironmentVariable("SERIALS_HOME");
    // The settings have to be in place before `LIB_StartUp` runs.
    if (!LIB_WriteScreenShotHome(home))
        return fail("cannot write the settings file");

    // Created before startup so that it covers boxes raised there as well as later ones. Nobody is
    // present to press a button, and the collected texts are printed at the end.
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    // Stops at the first row refused, so no picture is taken of partly filled tables.
    for (const char *sql : kRows)
        if (LIB_DB_Execute(QString::fromUtf8(sql)) != 0)
            return fail("cannot add the rows of the screenshots");
    const struct
    {
        // Used twice: it selects the editor's specification and names the picture, so
        // `frmOptBinder` is saved as `frmOptBinder.png`.
        const char *window;
        int width, height;
    } editors[] = {
        { "frmOptBinder", 900, 560 },
        { "frmOptBookSize", 460, 360 },
        { "frmOptDealed", 460, 360 },
        { "frmOptLevel", 460, 360 },
        { "frmOptPublMan", 900, 560 },
        { "frmOptPriord", 700, 420 },
        { "frmOptMaxNumber", 760, 420 },
    };
    // Counts pictures that could not be saved; it decides the exit code.
    int failed = 0;
    for (const auto &e : editors) {
        auto *w = new frmOptCode(LIB_CodeEditorSpec(QString::fromLatin1(e.window)));
        // The size is set before the window is shown, so it first appears at the size meant for
        // the picture.
        w->resize(e.width, e.height);
        w->show();
        if (!LIB_SaveScreenShot(w, out.filePath(QString::fromLatin1(e.window) + QStringLiteral(".png"))))
            ++failed;
        w->close();
    }
    auto *prices = new frmOptBindPrice;
    prices->resize(520, 380);
    prices->show();
    if (!LIB_SaveScreenShot(prices, out.filePath(QStringLiteral("frmOptBindPrice.png"))))
        ++failed;
    prices->close();
    auto *funds = new frmOptFundSrc;
    funds->resize(640, 400);
    funds->show();
    if (!LIB_SaveScreenShot(funds, out.filePath(QStringLiteral("frmOptFundSrc.png"))))
        ++failed;
    funds->close();
    // The same class serves two pictures. Built without arguments it gives `frmOptLevelMan.png`,
    // and built with the reader specification below it gives `frmOptPriordMan.png`.
    auto *levels = new frmOptLevelMan;
    levels->resize(1000, 620);
    levels->show();
    if (!LIB_SaveScreenShot(levels, out.filePath(QStringLiteral("frmOptLevelMan.png"))))
        ++failed;
    levels->close();
    auto *readers = new frmOptLevelMan(LIB_ReaderTitlesSpec());
    readers->resize(1000, 620);
    readers->show();
    if (!LIB_SaveScreenShot(readers, out.filePath(QStringLiteral("frmOptPriordMan.png"))))
        ++failed;
    readers->close();
    // As with the editors, the name picks the specification and also becomes the file name.
    for (const char *name : { "frmOptLocaSort", "frmOptPublSort" }) {
        auto *picks = new frmOptPickList(LIB_PickListSpec(QString::fromLatin1(name)));
        picks->resize(560, 380);
        picks->show();
        if (!LIB_SaveScreenShot(picks, out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"))))
            ++failed;
        picks->close();
    }
    // Messages raised during the run are only reported here; they do not change the exit code.
    for (const QString &t : answerer.texts())
        std::fprintf(stderr, "message: %s\n", qPrintable(t));
    std::fflush(nullptr);
    // With 13 pictures attempted, a single failed save is enough to return 1, though the other 12
    // files are still written.
    return failed == 0 ? 0 : 1;
}
