#pragma once
// The order catalogue dialog: a new catalogue of a distributor and year batch, or an
// existing one re-dated as a whole to another distributor or year batch.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmOrdCataSel : public QDialog
{
public:
    explicit frmOrdCataSel(QWidget *parent = nullptr);

    QString m_strAsordCataNo; // re-date: the stored year batch of the catalogue
    QString m_strPublcode; // the distributor chosen first; re-date: the catalogue's own
    int intLoadMode = 0; // 0 new, 1 re-date

    QComboBox *txtPubl = nullptr;
    QLineEdit *txtCataNo = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    // Fills the boxes from the fields; false when the dialog cannot be used (reported).
    bool load();
    // The distributor of the chosen entry; empty with none chosen.
    QString chosenPublCode() const;
    // The stored year batch of the typed text.
    QString typedBatch() const;

private:
    void save();
};
