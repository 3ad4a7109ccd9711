#pragma once
// The check-in window's duplicate search "MARC查重": one condition row per configured
// strategy, its values (g_strDupKey) stepped through with ">>" or typed, every ticked row
// matched as a prefix of its index group in one library record; the serial records found are
// listed. OK writes the chosen record number into the opener's field and raises
// g_blnSearchOK; every way out unloads the dialog.

#include <QDialog>
#include <QVector>

class OneCellBox;
class QCheckBox;
class QPushButton;
class QTreeWidget;

class frmNewMarcFindSame : public QDialog
{
public:
    // `marcRecNo` receives the chosen record's number on OK; it must outlive the dialog.
    explicit frmNewMarcFindSame(QString *marcRecNo, QWidget *parent = nullptr);

    QVector<QCheckBox *> chkOption;
    QVector<OneCellBox *> txtContent;
    QVector<QPushButton *> cmdNext;
    QPushButton *cmdFind = nullptr;
    QTreeWidget *lvMarc = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    // The close box and Escape: nothing taken.
    void reject() override;

private:
    void chkOption_Click(int row);
    void subShowNextKey(int row);
    // The number of hits, or -1 when nothing was sent or the statement failed.
    int intSearchDuplicates();
    void cmdFind_Click();
    void cmdOk_Click();
    void unload(bool taken);

    QString *m_target;
    QVector<int> m_intKeyPos;
};
