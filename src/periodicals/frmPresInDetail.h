#pragma once
// The document "受赠与换入明细" of the gift window: the received items of the chosen unit or of
// the search in `spdPresDetail`, and below it the fields of one item. The grid's columns 1 to
// 17 and the order of the three lists are what batch ordering reads of a selected item; a
// hidden column after them keeps each item's unit code.

#include "periodicals/PresData.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class SpdGrid;
class frmPresInList;

// Columns of spdPresDetail.
enum PresCol {
    kPcDealt = 1,
    kPcKind,
    kPcUnitName,
    kPcDocId,
    kPcTitle,
    kPcIssn,
    kPcAuthor,
    kPcPublYear,
    kPcCountry,
    kPcLang,
    kPcMoney,
    kPcUnitPrice,
    kPcVolPeri,
    kPcVolQty,
    kPcRemark,
    kPcCreateDate,
    kPcWorker,
    kPcUnitCode,
    kPcCols = kPcUnitCode,
};

class frmPresInDetail : public QWidget
{
public:
    explicit frmPresInDetail(frmPresInList *host, QWidget *parent = nullptr);

    SpdGrid *spdPresDetail = nullptr;
    QGroupBox *fraBack = nullptr;
    QLineEdit *txtDocId = nullptr, *txtTitle = nullptr, *txtIsbn = nullptr, *txtAuthor = nullptr,
              *txtPublYear = nullptr, *txtUnitPrice = nullptr, *txtVolPeri = nullptr, *txtVolQty = nullptr,
              *txtRemark = nullptr;
    QComboBox *cboCountry = nullptr, *cboLang = nullptr, *cboMoneyType = nullptr;

    // 0 while the fields hold a new item, 1 while they hold a stored one.
    int m_OperType = 1;

    void subInitTextbox();
    void subNew();
    void subSave();
    void subDelete();
    // Loads the grid row into the fields; row 0 does nothing.
    void subFillTextbox(int row);
    void spdPresDetail_Click(int col, int row);

    // The rows into the grid (kind and unit columns shown for a search), row 1 loaded; no row
    // clears the fields.
    void fillRows(const DbResult &rows, bool fromSearch);
    // The grid row last loaded into the fields; 0 for none.
    int shownRow() const { return m_intCurRow; }
    QString oldDocId() const { return m_strOldDocId; }
    // The code at the chosen entry's row of its code list; empty without an entry.
    QString chosenCode(const QComboBox *box) const;

private:
    void spdPresDetail_KeyDown(int key);
    void fillList(QComboBox *box, const DbResult &codes);
    // The kind and unit of the item the save writes; false when there are none to take.
    bool itemUnit(QString &kind, QString &unitCode) const;
    void refreshAfterChange();

    frmPresInList *m_host;
    QString m_strOldDocId;
    int m_intCurRow = 0;
};
