#pragma once
// What the two storage windows share: the store pane with the chosen store batch, its batch
// commands and the store grid; the storage location and book status that new store rows
// take; the check of the store rows; the question before rows waiting to be stored go; and
// putting the records of selected store rows into a cataloguing workspace. Each window adds
// its own search pane above and its send.

#include "foundation/LibDb.h"
#include "storage/StoreBatchData.h"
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
    [[nodiscard]] bool prepareStoreRows(
        const QVector<StoreRowSource> &sources, const StoreNumbering &numbering, QVector<StoreRowPrepared> &rows);
    void appendStoreRows(const QVector<StoreRowPrepared> &rows);
    void closeEvent(QCloseEvent *e) override;
    // The search-path combo gets the index kept for the user (the first entry for one it no
    // longer has), and keeps it from then on.
    void restoreSearchPath(QComboBox *searchPath);
    // The search path's index saved for the user, once, on closing or destruction.
    void saveChoicesOnce();

private:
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
