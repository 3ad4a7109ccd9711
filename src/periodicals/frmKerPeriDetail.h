#pragma once
// The document "重要期刊订购明细" of the core-periodicals window: the core titles that the
// tree or the search listed (`spdPeriInfo`) and, below them, the order item of the title row
// the user is on (`spdOrderInfo`, always one row once filled, blank for a title not ordered).

#include "periodicals/KerPeriData.h"

#include <QWidget>

class SpdGrid;

// Columns of the title grid; 8 and 13 hold keys and stay hidden, 9 to 12 are shown by the
// search and hidden by the tree.
enum KpTitleCol {
    kKpOrdered = 1,
    kKpTitle,
    kKpIssn,
    kKpPublisher,
    kKpPubYear,
    kKpCountry,
    kKpLang,
    kKpRecNo,
    kKpOrdYear,
    kKpLevel,
    kKpPublName,
    kKpAsordNo,
    kKpPublCode,
    kKpCallNo,
    kKpTitleCols = kKpCallNo,
};

// Columns of the order grid.
enum KpOrderCol {
    kKoPubl = 1,
    kKoOrdYear,
    kKoAsordNo,
    kKoQty,
    kKoGetMode,
    kKoCarrier,
    kKoFreq,
    kKoMoney,
    kKoKindNo,
    kKoPrice,
    kKoTotalPrice,
    kKoForePrice,
    kKoForeTotalPrice,
    kKoPayDate,
    kKoRemark,
    kKoRespWkr,
    kKoCols = kKoRespWkr,
};

class frmKerPeriDetail : public QWidget
{
public:
    explicit frmKerPeriDetail(QWidget *parent = nullptr);

    SpdGrid *spdPeriInfo = nullptr;
    SpdGrid *spdOrderInfo = nullptr;

    // The order item of the record, year, distributor and subscription number into the one
    // row of the order grid (empty texts: a blank row). 1 when an item was found, else 0;
    // a failed read is reported and leaves the grid as it was.
    int intGetOrderInfos(
        const QString &recNo, const QString &year, const QString &publCode, const QString &asordNo);

    // A core-title result (KpTitleField columns) into the title grid: the tree's rows of the
    // year treeYear with columns 9 to 12 hidden, or (treeYear empty) the search's order items
    // with them shown.
    void fillTitles(const DbResult &rows, const QString &treeYear);
    void clearTitles();
    // Every title row's columns 1 to 7, for the printed list.
    QList<QStringList> titleRowsForPrint() const;

private:
    void subPickRow(int row);
    int m_intShownRow = 0;
};
