#pragma once
// One list document of the catalogue window: the title list, the entry row of the current
// title and the record pane (the worksheet) that shares the title list's place.

#include "catalog/CatalogueData.h"
#include "foundation/LibDb.h"

#include <QWidget>

// The worksheet template in use and the type part of its name (MARC type, document type).
extern QString g_strTemplFile;
extern QString g_strTemplType;

class frmCataLog;
class MarcWorksheet;
class SpdGrid;

class frmCataList : public QWidget
{
public:
    explicit frmCataList(frmCataLog *owner);

    SpdGrid *spdBookInfo = nullptr; // title list, 12 columns
    SpdGrid *spdAsordInfo = nullptr; // entry row, 10 columns
    MarcWorksheet *ws = nullptr; // record pane

    DbResult m_varAsordInfo;
    bool blnMultiSelect = false;
    bool blnSelectAll = false;
    bool blnIsCompare = false;
    bool m_blnMarcNew = false;
    bool m_blnTureMarcNew = false;

    // Title list shown (true) or the record pane; rowMode 1 shows title row 1's record.
    void HideMarc(bool hide, int rowMode);
    bool marcShown() const;
    void subRefreshMarcDisplay(int row);
    // The record of a title row into the pane, which stays in the view it is in; nothing while
    // a new record is edited.
    void subShowRowRecord(int row);
    void subSimpleBM(bool simple);
    void subGetAsordInfos(int row);
    void subGetAsordDefault();
    // Starts a new record from the first line of a worksheet template file.
    void subChangeTemplate(const QString &path);
    // Validates and saves the entry with its record; every outcome is told to the user.
    void subSaveAllInfos();
    int iValidData();
    // The catalogue of the entry being edited: from the active title row, or with an empty
    // list from the catalogue node selected in the tree. False for a distributor node.
    bool entryCatalogue(QString &publCode, QString &yearBatch, QString &prevNo) const;
    // The entry row read as an entry of that catalogue.
    CataEntry entryOfRow(const QString &publCode, const QString &yearBatch) const;
    // One title row written from a row of a title query.
    void setTitleRow(int row, const DbResult &r, int resultRow);
    // Title row `row` written again after a save, from the entry's row found by its catalogue and
    // the number it was saved under (two entries of a catalogue may share one record).
    void intGetAsordRow(int row, const QString &yearBatch, const QString &publCode, const QString &asordNo);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void subInitAsordSpread();
    // The title row that the entry row and the record pane belong to.
    int entryRow() const;
    // A changed entry is saved under the record in the pane: it must be its row's.
    bool paneHoldsRowRecord() const;
    void layOut();
    void onTitleClick(int col, int row);

    frmCataLog *m_owner;
    bool m_blnAsordChanged = false;
};
