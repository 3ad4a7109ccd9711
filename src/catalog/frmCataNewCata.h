#pragma once
// The header dialog of a catalogue: a new one for a distributor, or an existing one edited.

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmCataNewCata : public QDialog
{
public:
    explicit frmCataNewCata(QWidget *parent = nullptr);

    QString m_strAsordCataNo; // edit: the stored batch; after a new save: its batch
    QString m_strEndDate;
    QString m_strRemark;
    QString m_strPublcode;
    int intLoadMode = 0; // 0 new, 1 edit

    QLineEdit *txtPubl = nullptr, *txtCataNo = nullptr, *txtAsordEndDate = nullptr, *txtRemark = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    // Fills the boxes for the mode; false when the header to edit could not be read.
    bool load();
    int intValidData();

private:
    void save();
};
