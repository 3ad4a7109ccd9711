#pragma once
// The fields of an export: one row per field with its caption and its source, a column
// of the candidates (g_udtExport.udtSources) or MARC data by an index group or by typed
// CN and US subfield codes. OK fills g_udtExport.udtFields and lngFieldCount.

#include <QDialog>

class QPushButton;
class QToolBar;
class SpdGrid;

class frmExportField : public QDialog
{
    Q_OBJECT
public:
    explicit frmExportField(QWidget *parent = nullptr);

    // grid columns
    enum { colCaption = 1, colSource, colKind, colCn, colUs };

    SpdGrid *spdExp = nullptr;
    QToolBar *tbStandard = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // the tool bar's buttons by key: "New", "Delete", "Up", "Down"
    void tbStandard_ButtonClick(const QString &key);

private:
    void addRow(int at, int source);
    // locks and colours columns 3 to 5 of the row by its source and kind
    void applyLocks(int row);
    void exchangeRows(int a, int b);
    void cmdOK_Click();

    QStringList m_sources; // "MARC信息", then the candidates' captions
    QStringList m_kinds; // "自定义", then the index groups' names
};

// The MARC kinds offered: "自定义", then the non-empty names of the index groups of CN MARC.
QStringList exportMarcKinds();
