#pragma once
// The document "排架号明细" of the shelf-number window: the distributed titles of a place and
// year (or of a search) with last year's shelf number and this year's (`spdResult`, the shelf
// number the only cell the worker types into), the marks of the changed rows, the save, and
// the three ways of filling the shelf numbers in bulk.

#include "periodicals/LabelData.h"

#include <QWidget>

class SpdGrid;
class QFileDialog;

// Columns of the grid; 1 to 3 and 15 to 17 hold keys and marks and stay hidden.
enum LabelCol {
    kLcPublCode = 1,
    kLcLoca,
    kLcDistLoca,
    kLcPublName,
    kLcOrdYear,
    kLcAsordNo,
    kLcTitle,
    kLcIssn,
    kLcLocaName,
    kLcPlaceName,
    kLcQty,
    kLcKindNo,
    kLcOldLabel,
    kLcLabel,
    kLcModify,
    kLcFmtAsordNo,
    kLcRecNo,
    kLcCols = kLcRecNo,
};

class frmLabelDetail : public QWidget
{
public:
    explicit frmLabelDetail(QWidget *parent = nullptr);

    SpdGrid *spdResult = nullptr;
    QFileDialog *dlgFile = nullptr;

    // The distributed titles of the place in every batch of the year (four digits).
    void subGetDetail(const QString &strYear, const QString &strLoca);
    // The shelf numbers of the marked rows written, with the log row, all or none.
    void subSave();
    // Shelf number from the class number / from last year's shelf number: every row, a row
    // given a shelf number that is not blank marked.
    void subUpdateLabelFromAsordNo();
    void subUpdateLabelFromOldLabel();
    // Shelf numbers from a workbook of subscription and shelf numbers.
    void subUpdateLabelFromFile();

    // A search's rows into the grid, year and place shown.
    void fillFromSearch(const DbResult &rows, const OldLabels &old);
    void clearRows();
    // The printed columns of every row: the record number, then the nine printed texts.
    QList<QStringList> rowsForPrint() const;

private:
    void newFileDialog(const QString &directory);
    void fill(const DbResult &rows, const OldLabels &old, bool fromSearch);
    void markRow(int row);
    void setRowColor(int row, bool red);
    void headerClicked(int col);
    void subClearChangeMarks();
    void copyColumnToLabel(int col);
    bool m_sortAscending = false;
};
