#pragma once
// The custom class template, typed as rows of a name, a classification scheme and a range
// text. One shared instance: confirmed it is only hidden and keeps its rows for the next use;
// cancelled it is unloaded.

#include "statistics/StatTemplate.h"

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QPushButton;
class SpdGrid;

class frmTmpSetTemplate : public QDialog
{
    Q_OBJECT
public:
    explicit frmTmpSetTemplate(QWidget *parent = nullptr);

    // The shared instance, made on first use (or after a cancel).
    static frmTmpSetTemplate *instance();
    static frmTmpSetTemplate *loaded() { return s_instance; }

    SpdGrid *spdTmpSetTemplate = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDel = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *lblRemark = nullptr;

    // The rows as typed, 1 to the row count.
    QList<TemplateGridRow> gridRows() const;
    int currentRow() const { return m_currentRow; }

    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void reject() override; // Escape and the close box cancel

private:
    void Form_Load();
    void addRow(bool classTotal);
    void copyRow(int from, int to);
    void upperCaseRanges();

    int m_currentRow = 1;
    static QPointer<frmTmpSetTemplate> s_instance;
};
