#pragma once
// The title enquiry: finds titles by a check-in search path and shows of the chosen one what
// was ordered, which issues are expected per place and which copies stand in the holdings,
// each tab printable.

#include "foundation/LibDb.h"

#include <QDialog>

class OneCellBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class SpdGrid;

class frmStatSearch : public QDialog
{
    Q_OBJECT
public:
    explicit frmStatSearch(QWidget *parent = nullptr);
    [[nodiscard]] int intLoad();

    QComboBox *cmdOption = nullptr;
    OneCellBox *txtContent = nullptr;
    QComboBox *cmbLocation = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;
    SpdGrid *spdMarcInfo = nullptr;
    QTabWidget *sstStatSearch = nullptr;
    QComboBox *cmbOrdYear = nullptr;
    SpdGrid *spdOrdInfo = nullptr;
    SpdGrid *spdNewInfo = nullptr;
    QComboBox *cmbBindYear = nullptr;
    SpdGrid *spdBindInfo = nullptr;

    void cmdSearch_Click();
    void cmdPrint_Click();
    // the record number of the title shown; empty before any
    QString shownRecord() const { return m_strMarcRecNo; }

private:
    void showTitle(int row);
    void cmbOrdYear_Click();
    void cmbBindYear_Click();
    bool fillOrders(const QString &year);
    bool fillCopies(const QString &year);
    QString placeCode() const;

    DbResult m_varSearch;
    QString m_strMarcRecNo;
};
