// The chooser over the readings of the pinyin table, as the worksheet's conversion asks it.
#include "marc/Pinyin.h"
#include "marc/dialogs/frmPinyin.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class PinyinChooserOnTable : public DbTest
{
protected:
    static QStringList readingsOf(const QString &hz)
    {
        const DbResult r = GetCharPinyin(hz);
        QStringList readings;
        for (int i = 0; i < r.rowCount; ++i)
            readings.append(r.text(0, i));
        return readings;
    }
    // Presses the keys in the chooser once it is up; `closed` tells whether they closed it.
    void pressWhenShown(QList<Qt::Key> keys)
    {
        closed = false;
        QTimer::singleShot(0, [this, keys] {
            QWidget *dlg = QApplication::activeModalWidget();
            if (!dlg)
                return;
            if (QTest::qWaitForWindowActive(dlg))
                for (const Qt::Key k : keys)
                    QTest::keyClick(QApplication::focusWidget(), k);
            closed = !dlg->isVisible();
            if (dlg->isVisible())
                static_cast<QDialog *>(dlg)->done(QDialog::Rejected);
        });
    }
    bool closed = false;
};

TEST_F(PinyinChooserOnTable, TheMostUsedReadingComesFirst)
{
    const QString text = QStringLiteral("银行长");
    ASSERT_EQ(readingsOf(QStringLiteral("行")), (QStringList { "xing", "hang" }));
    pressWhenShown({ Qt::Key_Return });
    EXPECT_EQ(LIB_ChoosePinyin(text, 1, readingsOf(QStringLiteral("行"))), QStringLiteral("xing"));
    EXPECT_TRUE(closed);
    pressWhenShown({ Qt::Key_Right, Qt::Key_Return });
    EXPECT_EQ(LIB_ChoosePinyin(text, 1, readingsOf(QStringLiteral("行"))), QStringLiteral("hang"));
    EXPECT_TRUE(closed);

    // a reading used more often comes first and is what Enter takes
    ASSERT_EQ(LIB_DB_Execute("UPDATE pytable SET counts=99999 WHERE hz='长' AND py='chang'"), 0);
    pressWhenShown({ Qt::Key_Return });
    EXPECT_EQ(LIB_ChoosePinyin(text, 2, readingsOf(QStringLiteral("长"))), QStringLiteral("chang"));
    EXPECT_TRUE(closed);
}

} // namespace
