#pragma once
// The comparison of two selections of subscription-catalogue entries "征订比较", opened by the
// catalogue tree: by records into the catalogue window's list "ASORD_COMP_LIST" (only in the
// first, in both, only in the second), or by annual prices into "PRICE_COMP_RESULT". Cancel
// and a comparison hide it, keeping the choices; the close box unloads it.

#include "catalog/CataCompareData.h"
#include "foundation/LibDb.h"

#include <QDialog>
#include <QPointer>

class frmCataLog;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmCataAsordComp : public QDialog
{
public:
    explicit frmCataAsordComp(frmCataLog *owner);
    // The one shared instance of the catalogue window, loaded when none is.
    static frmCataAsordComp *shared(frmCataLog *owner);

    QComboBox *cmbSrcPublisher = nullptr, *cmbSrcYear = nullptr, *cmbYear = nullptr;
    QComboBox *cmbDesPublisher = nullptr, *cmbDesYear = nullptr, *cmbYear2 = nullptr;
    QRadioButton *optCompType[2] = {};
    QRadioButton *optCond[3] = {};
    QComboBox *cmbMarcIndex = nullptr;
    QLineEdit *txtMarc = nullptr;
    QPushButton *cmdMore = nullptr, *cmdCompare = nullptr, *cmdCancel = nullptr;

    void subFillPublisher();
    void subFillMarcIndex();
    void subShowPriceCompResult();
    void subShowMoreThan(const DbResult &rows);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void subFillYear();
    void subInitBatchCombo();
    void subShowLessThan(const DbResult &rows);
    void subShowEqual(const DbResult &rows);
    void subShowMoreCond(bool more);
    void subShowGroup(const QString &caption, const DbResult &rows);
    void choosePublisher(QComboBox *publisher, QComboBox *batches);
    void compare();
    void recordComparison(const CompSide &first, const CompSide &second, int match, int extra);
    void priceComparison(const CompSide &first, const CompSide &second, int match, int extra);

    frmCataLog *m_owner;
    DbResult m_varCompResult;
    int m_intListRows = 0;
    bool m_blnMoreCond = false;
};
