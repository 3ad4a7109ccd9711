#pragma once
// The editor of binding prices: one price per binder and book size, the pair picked from
// the binders and book sizes in use.

#include "foundation/LibDb.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class SpdGrid;

// The price as the procedures take it: the number the text begins with, "." as the point.
QString LIB_BindPriceArgument(const QString &typed);

class frmOptBindPrice : public QWidget
{
    Q_OBJECT
public:
    explicit frmOptBindPrice(QWidget *parent = nullptr);

    SpdGrid *spdBindPrice() const { return m_grid; }
    QComboBox *cmbBinder() const { return m_binder; }
    QComboBox *cmbBookSize() const { return m_size; }
    QLineEdit *txtBindPrice() const { return m_price; }
    QPushButton *cmdNew() const { return m_new; }
    QPushButton *cmdDelete() const { return m_delete; }
    QPushButton *cmdOk() const { return m_ok; }
    QPushButton *cmdPrint() const { return m_print; }
    int mode() const { return m_intMode; }

    int intInitForm();
    void cmdNew_Click();
    void cmdOk_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

private:
    void Form_Load();
    void subShowRow(int row);
    void subClearFields();
    QString binderCode() const;
    QString sizeCode() const;

    int m_intMode = 0;
    DbResult m_varBinder, m_varBookSize, m_varData;
    SpdGrid *m_grid;
    QComboBox *m_binder, *m_size;
    QLineEdit *m_price;
    QPushButton *m_new, *m_delete, *m_ok, *m_print;
};
