#pragma once
// The database fixture of the order workspace's window tests: base data, the worker T001,
// the distributors P2 and P1 of the pick list, the code tables and a message-box answerer;
// with the clicks on a catalogue tree's nodes.

#include "OrderTestData.h"

#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcStore.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace ordertest {

class OrderDbTest : public DbTest
{
protected:
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;

    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        LoginState s;
        s.userNo = QStringLiteral("T001");
        LIB_TakeLoginState(s);
        subProbeMarcStorage();
        addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
    }
    void TearDown() override
    {
        boxes.reset();
        DbTest::TearDown();
    }

    static QString one(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << g_strErrDesc.toStdString();
        return r.rowCount > 0 ? r.text(0, 0) : QStringLiteral("<none>");
    }
};

// A click on a node of a tree as a user makes it, its distributor expanded first.
inline void clickNode(QTreeWidget *t, QTreeWidgetItem *node)
{
    ASSERT_NE(node, nullptr);
    if (node->parent())
        node->parent()->setExpanded(true);
    t->scrollToItem(node);
    QCoreApplication::processEvents();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(node).center());
    QCoreApplication::processEvents();
}

} // namespace ordertest
