#pragma once
// The module's subscribers (frmOptLocaSort) or publishers (frmOptPublSort): the chosen
// entries in their order on the left, the others on the right; OK writes the order and
// reloads the module's shared list.

#include "codetables/PickLists.h"

#include <QWidget>

class QListWidget;
class QPushButton;

struct PickListSpec
{
    QString window, caption, useLabel, unuseLabel;
    QStringList moveTips; // hover texts of <, >, up, down; empty: none
    PickTable table;
    bool publishers = false; // the others come from publish_busi, else from all locations
};

class frmOptPickList : public QWidget
{
    Q_OBJECT
public:
    explicit frmOptPickList(const PickListSpec &spec, QWidget *parent = nullptr);

    QListWidget *lstUse() const { return m_use; }
    QListWidget *lstUnuse() const { return m_unuse; }
    QPushButton *cmdAdd() const { return m_add; }
    QPushButton *cmdDel() const { return m_del; }
    QPushButton *cmdUp() const { return m_up; }
    QPushButton *cmdDown() const { return m_down; }
    QPushButton *cmdOk() const { return m_ok; }
    QPushButton *cmdCancel() const { return m_cancel; }

private:
    void subFillList();
    void moveAcross(QListWidget *from, QListWidget *to, QPushButton *doneButton);
    void moveBy(int step);
    void cmdOk_Click();
    void selectionChanged();

    PickListSpec m_spec;
    DbResult m_varAllPubl;
    QListWidget *m_use, *m_unuse;
    QPushButton *m_add, *m_del, *m_up, *m_down, *m_ok, *m_cancel;
};

PickListSpec LIB_PickListSpec(const QString &window);
