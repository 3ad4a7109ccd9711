#pragma once
// The find dialog of the catalogue window: a text searched in the cells of the current title
// list, up or down from the selected row; its history and options live as long as the dialog.

#include <QDialog>

class frmCataLog;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class frmCataFindText : public QDialog
{
public:
    frmCataFindText(frmCataLog *owner);

    QComboBox *cmbValue = nullptr;
    QCheckBox *chkWhole = nullptr, *chkCase = nullptr;
    QRadioButton *optWay[2] = {};
    QPushButton *cmdFind = nullptr, *cmdCancel = nullptr;
    bool m_blnFound = false;

    void findNext();

private:
    frmCataLog *m_owner;
};
