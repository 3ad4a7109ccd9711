// Saves the worksheet's field hint box, special-character picker and pinyin chooser as PNG
// files into the folder given as the first argument: frmBMHint.png, frmUniChar.png and
// frmPinyin.png. Run it under an X server (scripts/screenshot.sh).
#include "foundation/WindowHelpers.h"
#include "marc/CataBaseParam.h"
#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/frmBMHint.h"
#include "marc/dialogs/frmPinyin.h"
#include "marc/dialogs/frmUniChar.h"
#include "platform/OneCellBox.h"
#include "platform/Pictures.h"
#include "support/ScreenShotHome.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

// Returns the exit code, so that main can report a fault and leave in one statement.
int fail(const char *what)
{
    std::fprintf(stderr, "screenshots: %s\n", what);
    return 1;
}

// A line's place here is its slot in the table, and the line for 200 is the one the hint box is
// opened on.
const char *const kCnFields[] = {
    "001,记录标识号,,10,",
    "011,国际标准连续出版物号,,01,##,##,a00ISSN,b01限定信息与价格,y01注销的ISSN,z01错误的ISSN,",
    "200,题名与责任说明,T,11,1_题名检索意义,__,a11正题名,b01一般资料标识,c01另一责任者的正题名,d01并列正题名,"
    "e01其他题名信息,f01第一责任说明,g01其他责任说明,h01分辑号,i01分辑名,v00卷册标识,z01并列题名语种,",
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("连续出版物"));
    QApplication::setWindowIcon(Pictures::appIcon());
    LIB_UseCjkFont();
    // The check follows the QApplication constructor because that removes Qt's own options from
    // argc and argv, which leaves the folder as the first argument.
    if (argc < 2)
        return fail("usage: marc_dialog_screenshots <output folder>");
    const QDir out(QString::fromLocal8Bit(argv[1]));
    int failed = 0;

    // n advances with each parsed line and then becomes the count. The count has to be set before
    // the hint box is opened, since lookups stop at it.
    int n = 0;
    for (const char *line : kCnFields) {
        QString error;
        if (!LIB_ParseFieldInfoLine(QString::fromUtf8(line), g_udtFieldInfo[0][n++], error))
            return fail("a field description does not read");
    }
    g_intFieldInfoCnt[0] = n;
    LIB_ToggleFieldHint(0, QStringLiteral("200"));
    if (!LIB_SaveScreenShot(frmBMHint::instance(), out.filePath(QStringLiteral("frmBMHint.png"))))
        ++failed;
    frmBMHint::unload();

    // The literal is split after \x1f because a hex escape takes in all hex digits that follow,
    // and the subfield letters a and f are such digits.
    g_strFixText = QStringLiteral("\x1f"
                                  "aLes Mis\u00e9rables\x1f"
                                  "fVictor Hugo");
    // The position is static and set before the picker is built. Counted from 0 with the delimiter
    // included, index 15 is the last s of Misérables.
    frmUniChar::iSelStart = 15;
    auto *picker = new frmUniChar;
    picker->show();
    if (!LIB_SaveScreenShot(picker, out.filePath(QStringLiteral("frmUniChar.png"))))
        ++failed;
    delete picker;

    // The timer is armed first because LIB_ChoosePinyin holds control until the chooser closes.
    // The callback runs from the chooser's event loop, saves the picture and closes it so that the
    // call can return. Finding no modal window counts as a failure.
    QTimer::singleShot(200, [&] {
        QWidget *chooser = QApplication::activeModalWidget();
        if (!chooser || !LIB_SaveScreenShot(chooser, out.filePath(QStringLiteral("frmPinyin.png"))))
            ++failed;
        if (chooser)
            chooser->close();
    });
    // 行 (the fourth character) is the one with several readings.
    LIB_ChoosePinyin(QStringLiteral("中国银行股份有限公司行长报告"), 3, { "hang", "xing", "heng" });
    std::fflush(nullptr);
    // Failed pictures are only counted along the way, so one failure does not keep the others from
    // being saved.
    return failed == 0 ? 0 : 1;
}
