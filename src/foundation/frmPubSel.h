#pragma once
// The choice of one publisher among the candidates of one ISBN prefix: the caller fills the
// grid from row 1 (name, place, country code, area code), shows the window modally and
// reads the chosen row from g_intPubSel.

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QPushButton;
class SpdGrid;

// The grid row chosen with OK, 1 for the first candidate; Cancel leaves it as it was.
extern qint16 g_intPubSel;

class frmPubSel : public QDialog
{
    Q_OBJECT
public:
    // The one shared instance, created on first use; either button unloads it.
    static frmPubSel *instance();
    static bool isLoaded();

    SpdGrid *spdPubList = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOk_Click();
    void cmdCancel_Click();

private:
    frmPubSel();
    void Form_Load();

    static QPointer<frmPubSel> s_instance;
};

// One candidate per entry (name, place, country code, area code, in the order of the
// query); shows the picker and returns the index of the chosen candidate from 0, or -1
// when the operator cancelled, so that no candidate, and no stale one, is taken.
int intPickPublisher(const QList<QStringList> &candidates, QWidget *owner = nullptr);
