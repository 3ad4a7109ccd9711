#pragma once
// The record choice "选择" of a volume made of several titles: the records of the picked
// issues, one a row; the one confirmed becomes the volume's record.

#include <QDialog>

class QLabel;
class QPushButton;
class SpdGrid;
class frmOldBind;

class frmOldBindSelect : public QDialog
{
public:
    explicit frmOldBindSelect(frmOldBind *owner);

    QLabel *lblNote = nullptr;
    SpdGrid *spdSelect = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    // One more row: title, ISSN, record number.
    void addRecord(const QString &title, const QString &issn, const QString &marcRecNo);
    void cmdOk_Click();
    void cmdCancel_Click();

private:
    frmOldBind *m_owner;
};
