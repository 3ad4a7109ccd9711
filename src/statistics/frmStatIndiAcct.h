#pragma once
// The property ledger: every copy of the property account between two property numbers,
// optionally of one document type, printed with its number of copies and total price.

#include "foundation/LibDb.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpdGrid;

class frmStatIndiAcct : public QDialog
{
    Q_OBJECT
public:
    explicit frmStatIndiAcct(QWidget *parent = nullptr);
    [[nodiscard]] int intLoad();

    QLineEdit *txtFrom = nullptr;
    QLineEdit *txtTo = nullptr;
    QComboBox *cboClassType = nullptr;
    QPushButton *cmdTotal = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;
    SpdGrid *spdResult = nullptr;
    QLabel *lblRemark = nullptr;

    void cmdTotal_Click();
    void cmdPrint_Click();
};
