#pragma once
// The frequency dialog of a catalogue: one row per distinct remark of its entries, each mapped
// to a frequency that is written into those entries with their missing prices computed.

#include <QDialog>

class frmCataLog;
class QPushButton;
class SpdGrid;

class frmCataFmtFreq : public QDialog
{
public:
    frmCataFmtFreq(frmCataLog *owner, QWidget *parent);

    QString strPublCode, strYear;
    SpdGrid *spdFormat = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

    // The remark rows of the catalogue, every one ticked with no frequency chosen.
    void load();
    // The ticked rows written one by one; stops at a row without a frequency or a failed write.
    void confirm();

private:
    void ticked(int row);

    frmCataLog *m_owner;
};
