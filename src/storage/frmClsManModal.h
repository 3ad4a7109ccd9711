#pragma once
// The highest book serial of the class numbers that begin with a typed class number, kept
// with new, change and delete, and the serials of a chosen row that no call number uses
// yet, one of which can be taken for the call number in hand (g_strMissCallNo). The caller
// sets m_strLine (class number, document type and scheme joined by "|") and shows it modally.

#include "foundation/LibDb.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class SpdGrid;

class frmClsManModal : public QDialog
{
    Q_OBJECT
public:
    explicit frmClsManModal(QWidget *parent = nullptr);

    enum { kColDocType = 1, kColScheme, kColClass, kColMax, kColPostfix, kColGroup };
    enum { kMissSerial = 1, kMissCallNo };

    QString m_strDocType, m_strClsID, m_strLine;
    DbResult m_varClass;

    QLineEdit *txtClass;
    QComboBox *cboCls, *cboDocType, *cboGrp;
    QPushButton *cmdSearch, *cmdAdd, *cmdModify, *cmdDel, *cmdExit, *cmdUseSelect;
    QCheckBox *chkSearchMiss, *chkTop10;
    SpdGrid *spdClass, *spdCallNoMiss;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void cmdSearch_Click();
    void subSearchMiss(int row);
    void cmdUseSelect_Click();
    void openEditor(int mode);
    void cmdDel_Click();
    // the data row of the grid's active row, -1 for none
    int activeClassRow() const;

    bool m_blnLoaded = false;
};
