#pragma once
// The statistics windows opened as the main window opens them, with the year of StatTestData,
// a stored template and the clicks and keys of a user.

#include "StatTestData.h"

#include "foundation/Messages.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"
#include "statistics/StatWindows.h"
#include "support/PdfText.h"
#include "support/QStringPrinter.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace stattest {

using platform::MessageBoxAnswerer;

inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A click on an option button's circle, where a user clicks it (the button takes clicks on its
// circle and caption only).
inline void clickOption(QRadioButton *option)
{
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(option->isChecked()) << option->objectName().toStdString();
}

// What one subtotal row of a class list closes: its lines' class name, and the row's figures.
struct Subtotal
{
    QString name;
    QString classNo; // of the group's first line
    QString lines, copies, amount;
    bool operator==(const Subtotal &o) const = default;
};
inline std::ostream &operator<<(std::ostream &os, const Subtotal &s)
{
    return os
        << (s.name + u'/' + s.classNo + u'/' + s.lines + u'/' + s.copies + u'/' + s.amount).toStdString();
}

// The subtotal rows of a class list, in grid order, each named by the lines above it.
inline QList<Subtotal> subtotalsOf(const FlexGrid *g)
{
    QList<Subtotal> out;
    QString name, classNo;
    bool first = true;
    for (int r = 1; r < g->rows(); ++r) {
        if (g->isSubtotal(r)) {
            out.append({ name, classNo, g->textMatrix(r, 2), g->textMatrix(r, 4), g->textMatrix(r, 6) });
            first = true;
            continue;
        }
        if (first) {
            name = g->textMatrix(r, 0);
            classNo = g->textMatrix(r, 1);
            first = false;
        }
    }
    return out;
}

class StatWindowDb : public StatDb
{
protected:
    void SetUp() override
    {
        StatDb::SetUp();
        LIB_RegisterStatisticsWindows();
    }
    void TearDown() override
    {
        for (const char *name : { "frmStatSort", "frmStatLoca", "frmStatLocaAll", "frmStatArrival", "frmStatOther",
                 "frmStatSearch", "frmStatIndiAcct", "frmStatJob" })
            if (QWidget *w = LIB_FeatureInstance(QString::fromLatin1(name)))
                delete w;
        settle();
        StatDb::TearDown();
    }

    // The window as the command dispatcher opens it, shown.
    template <typename Window> Window *open(const char *name)
    {
        auto *w = qobject_cast<Window *>(LIB_LoadFeatureWindow(QString::fromLatin1(name)));
        if (!w) {
            ADD_FAILURE() << name << " did not open: " << g_strErrDesc.toStdString();
            return nullptr;
        }
        w->resize(1100, 700);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        settle();
        return w;
    }

    // Walks a list with the keys to the entry at that position, as a user does.
    static void chooseIndex(QComboBox *box, int index)
    {
        box->setFocus();
        settle();
        pressKey(Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            pressKey(Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), index) << box->objectName().toStdString();
    }
    static void choose(QComboBox *box, const QString &text)
    {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        chooseIndex(box, at);
    }

    // The workbench that the click opens: its heading lines caught and the list printed to
    // a PDF in the folder, kept in SERIALS_KEEP_PDF_DIR when that is set.
    struct Printed
    {
        QStringList heads;
        QString app;
        QString pdfText;
        bool printed = false;
    };
    Printed printThrough(QWidget *button, const QString &name)
    {
        Printed out;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(name);
        QTimer::singleShot(0, [&] {
            auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
            if (!p)
                return;
            for (int i = 0; i < 7; ++i)
                out.heads << p->lblInfo(i)->text();
            out.app = p->m_strApp;
            out.printed = p->printToPdf(pdf);
            p->close();
        });
        clickOn(button);
        if (out.printed) {
            out.pdfText = pdfText(pdf);
            if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF_DIR"))
                QFile::copy(pdf, qEnvironmentVariable("SERIALS_KEEP_PDF_DIR") + u'/' + name);
        }
        return out;
    }

    // A stored template S1 "期刊分类" with rows 01 工业技术 (T) and 02 综合 (A1~A9), both of
    // scheme 1.
    void addTemplateS1()
    {
        addTemplate(QStringLiteral("S1"), QStringLiteral("期刊分类"));
        addTemplate(QStringLiteral("K1"), QStringLiteral("不列出"));
        addTemplateRow(QStringLiteral("S1"), QStringLiteral("01"), QStringLiteral("工业技术"));
        addTemplateRow(QStringLiteral("S1"), QStringLiteral("02"), QStringLiteral("综合"));
        addRange(QStringLiteral("S1"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("T"));
        addRange(QStringLiteral("S1"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("A1~A9"));
    }
};

} // namespace stattest
