#pragma once
// What the two storage windows share: the store pane with the chosen store batch, its batch
// commands and the store grid; the storage location and book status that new store rows
// take; the check of the store rows; storing them, taking rows back and listing a batch's
// stored items; the batch change, the store list and the grid's typing and call-number
// events; the question before rows waiting to be stored go; and putting the records of
// selected store rows into a cataloguing workspace. Each window adds its own search pane
// above and its send.

#include "foundation/LibDb.h"
#include "storage/StoreBatchData.h"
#include "storage/StoreData.h"
#include "storage/StoreGrid.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QPushButton;
class SpdGrid;

class StoreWindow : public QWidget
{
    Q_OBJECT
public:
    // storeButton: the object name of the store command ("cmdStore" or "cmbStore"); section:
    // the per-user settings section that keeps the window's search path.
    StoreWindow(StoreKind kind, const char *storeButton, const QString &section, QWidget *parent = nullptr);

    QGroupBox *fraStore = nullptr;
    QComboBox *cmbStoreLoca = nullptr;
    QComboBox *cmbPropStat = nullptr;
    QComboBox *cmbStoreBatch = nullptr;
    QPushButton *cmdDoneBatch = nullptr;
    QPushButton *cmbNewBatch = nullptr;
    QPushButton *cmdModifyBatch = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmbBatchModify = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdAddWorkSpace = nullptr;
    SpdGrid *spdStores = nullptr;

    DbResult m_varStoreBatch;
    DbResult m_varLocas;
    QString m_strPropPrefix;
    QString m_strCallNoNew;

    // Re-reads the batch list without touching the combo.
    void subStoreBatch();
    void subFillBatchList();
    // True when no store row waits to be stored, or the worker lets them go.
    bool blnConfirmDiscard();
    // True when a store row is refused, after its message; the active cell is put on the
    // refused cell where there is one.
    bool blnCheckStoreRows();
    void cmdAddWorkSpace_Click();
    // The store command: the rows checked, then stored or rewritten in one run.
    void cmdStore_Click();
    // Takes back the rows of the selection block (the active row without one).
    void cmdUndo_Click();
    // The chosen batch's stored items in place of the grid's rows.
    void cmdDoneBatch_Click();

protected:
    // The store command, named as the window names it.
    QPushButton *storeButton() const { return m_storeButton; }
    // cmbStoreLoca, cmbPropStat and the carrier list, once the location list is read.
    void subInitStoreLists();
    // What the combo cells of new rows offer and choose now.
    StoreRowLists storeRowLists() const;
    // The batch's numbering, or false after "emptyBatch" or an error was shown.
    [[nodiscard]] bool numberingOfBatch(StoreNumbering &numbering, const QString &emptyBatchRefusal);
    // Call numbers read and property numbers drawn for the rows in order; false after the
    // error was shown (nothing drawn then).
    [[nodiscard]] bool prepareStoreRows(const QVector<StoreRowSource> &sources,
        const StoreNumbering &numbering, QVector<StoreRowPrepared> &rows);
    void appendStoreRows(const QVector<StoreRowPrepared> &rows);
    void closeEvent(QCloseEvent *e) override;
    // The search-path combo gets the index kept for the user (the first entry for one it no
    // longer has), and keeps it from then on.
    void restoreSearchPath(QComboBox *searchPath);
    // The search path's index saved for the user, once, on closing or destruction.
    void saveChoicesOnce();

private:
    // The run of the chosen batch, with one reading of the server's clock; false after the
    // error was shown.
    [[nodiscard]] bool storeRunOfBatch(StoreRun &run);
    // m_strPropPrefix of the batch; false after the error was shown.
    [[nodiscard]] bool readPropPrefix(const QString &batch);
    // class_type_code of the batch chosen.
    QString batchClassCode() const;
    // A grid row as the store run takes it, the list choices turned into their codes.
    StoreRow storeRowOf(int row) const;
    QList<StoreRow> storeRowsOfGrid() const;
    // The rows a command of the block acts on: the selection block, else the active row.
    QList<int> blockRows() const;
    // A stored row's property number can no longer be changed.
    void lockStoredRow(int row);
    void putBatchItem(int row, const StoreRow &item);
    void cmbNewBatch_Click();
    void cmdModifyBatch_Click();
    void cmdDelete_Click();
    void cmbStoreBatch_Click();

    StoreKind m_kind;
    QString m_section;
    QComboBox *m_searchPath = nullptr;
    QPushButton *m_storeButton = nullptr;
    QStringList m_carriers;
    int m_varBatchIndex = 0;
    bool m_blnBatchRestore = false;
    bool m_blnSaved = false;
};
