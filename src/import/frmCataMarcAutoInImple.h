#pragma once
// The import target dialog: the distributor, year batch, deadline, remark and number
// prefix of the catalogue an import creates, and the codes of its new records. It
// refuses a catalogue that exists already.

#include "import/CatalogueImport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// True once the dialog was confirmed, false after a cancel.
extern bool g_blnAutoImport;

class frmCataMarcAutoInImple : public QDialog
{
    Q_OBJECT
public:
    explicit frmCataMarcAutoInImple(QWidget *parent = nullptr);

    int m_iCallFrom = 0; // 0 the tabular import, 1 the ISO 2709 import
    // The values handed over on confirmation.
    ImportTarget target() const { return m_target; }

    QComboBox *cboPubl() const { return m_publ; }
    // Says why the distributor list is empty; hidden when it is not.
    QLabel *lblPublNone() const { return m_publNone; }
    QLineEdit *txtAsordCataNo() const { return m_batch; }
    QLineEdit *txtAsordEndDate() const { return m_endDate; }
    QComboBox *cboCountry() const { return m_country; }
    QComboBox *cboLang() const { return m_lang; }
    QComboBox *cboDocType() const { return m_docType; }
    QLineEdit *txtRemark() const { return m_remark; }
    QLineEdit *txtAsordNoPrefix() const { return m_prefix; }
    QPushButton *cmdOk() const { return m_ok; }
    QPushButton *cmdCancel() const { return m_cancel; }

    // Shows the dialog modally; true with the target when confirmed.
    static bool blnAskImportTarget(int callFrom, ImportTarget &target, QWidget *parent = nullptr);

private:
    void subEnableOk();
    void cmdOk_Click();

    ImportTarget m_target;
    QComboBox *m_publ, *m_country, *m_lang, *m_docType;
    QLineEdit *m_batch, *m_endDate, *m_remark, *m_prefix;
    QPushButton *m_ok, *m_cancel;
    QLabel *m_publNone;
};

// The year batch "YYYY-MM" as six characters; the fifth character is dropped whatever it
// is. Empty text unless the text has seven characters.
QString strImportYearBatch(const QString &typed);
