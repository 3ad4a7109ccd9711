// Loads the fixed-field definition files of the folder given as the second argument, opens the
// CN MARC fixed-field editor on field 100 of a serial and the MARC 21 one on field 008 of a
// serial, each with a position with a value list chosen, and saves each as a PNG file into the
// folder given as the first argument. Run it under an X server (scripts/screenshot.sh).
#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"
#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/frmCNFixFieldInput.h"
#include "marc/dialogs/frmUSFixFieldInput.h"
#include "marcdialogs/FixFieldDefs.h"
#include "platform/Pictures.h"
#include "support/ScreenShotHome.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cstdio>

namespace {

// Shows the editor, clicks position `box` and highlights line `line` of its value list.
bool shoot(FixFieldInputBase &dlg, int box, int line, const QString &file)
{
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg))
        return false;
    QTest::mouseClick(dlg.txtFrame[box], Qt::LeftButton);
    if (line < dlg.lstEntry->count()) {
        dlg.lstEntry->scrollToItem(dlg.lstEntry->item(line));
        QTest::mouseClick(dlg.lstEntry->viewport(), Qt::LeftButton, Qt::NoModifier,
            dlg.lstEntry->visualItemRect(dlg.lstEntry->item(line)).center());
    }
    const bool ok = LIB_SaveScreenShot(&dlg, file);
    dlg.close();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("连续出版物"));
    QApplication::setWindowIcon(Pictures::appIcon());
    LIB_UseCjkFont();
    if (argc < 3) {
        std::fprintf(stderr, "usage: marcdialogs_screenshots <output folder> <definition folder>\n");
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // the delimiter shown as "$", one of the option's choices
    g_intSubIdRep = '$';
    QString error;
    if (!fixdefs::loadShipped(QString::fromLocal8Bit(argv[2]), g_intSubIdRep, error)) {
        std::fprintf(stderr, "screenshots: %s\n", qPrintable(error));
        return 1;
    }
    int failed = 0;

    g_strFixTag = QStringLiteral("100");
    g_strFixText = QStringLiteral("$a20050101a2005    km y0chiy0110    ea");
    frmCNFixFieldInput cn;
    cn.iMarcType = 0;
    if (!shoot(cn, 9, 1, out.filePath(QStringLiteral("frmCNFixFieldInput.png"))))
        ++failed;

    g_strFixTag = QStringLiteral("008");
    g_strFixText = QStringLiteral("850101c19759999cc mr p       0   a0chi d");
    frmUSFixFieldInput us;
    us.iMarcType = 1;
    us.strRecType = QStringLiteral("as");
    if (!shoot(us, 5, 12, out.filePath(QStringLiteral("frmUSFixFieldInput.png"))))
        ++failed;
    std::fflush(nullptr);
    return failed == 0 ? 0 : 1;
}
