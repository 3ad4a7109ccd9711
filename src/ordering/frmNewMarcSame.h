#pragma once
// The merge window "MARC批量查重": the library's serial records of a document type listed,
// one shown field by field, and the selected records merged into the main record chosen
// among them, in one transaction; the merged-away records are deleted.

#include "foundation/LibDb.h"
#include "marc/MarcRecord.h"

#include <QStringList>
#include <QWidget>

class FlexGrid;
class QComboBox;
class QLabel;
class QPushButton;
class SpdGrid;

class frmNewMarcSame : public QWidget
{
public:
    explicit frmNewMarcSame(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QComboBox *cmbDocType = nullptr;
    QPushButton *cmdSearch = nullptr, *cmdMain = nullptr, *cmdCombine = nullptr;
    SpdGrid *spdMarcInfo = nullptr;
    FlexGrid *vsfBM = nullptr;

    void cmdSearch_Click();
    void cmdMain_Click();
    void cmdCombine_Click();
    void spdMarcInfo_Click(int col, int row);
    // The main record's number; empty when none is set.
    QString mainMarcNo() const { return m_strMainMarcNo; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void subInitMarcGrid();
    void subMarcToGrid(const MarcRecord &rec);
    void subSetGridColor();
    void subGridAutoSize();
    void setRowFontSize(int row, int points);
    // The list row of a record number; 0 when it is not listed.
    int rowOf(const QString &recNo) const;

    QStringList m_colDocTypeCode;
    DbResult m_varMarcList;
    QString m_strMainMarcNo;
};

// Makes the title-search windows available to the command dispatcher.
void LIB_RegisterTitleSearchWindows();
