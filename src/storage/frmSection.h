#pragma once
// The list of every property-number section, with new, change and delete. A modeless
// window of the property-account window, which shows its one instance.

#include <QWidget>

class QPushButton;
class SpdGrid;

class frmSection : public QWidget
{
    Q_OBJECT
public:
    explicit frmSection(QWidget *parent = nullptr);

    SpdGrid *spdSection;
    QPushButton *cmdNew, *cmdUpdate, *cmdDelete, *cmdExit;

    // Reads the sections into the list; -1 (reported) leaves it empty.
    int intLoadList();
    // The code of the list's active row; empty without rows.
    QString strActiveCode() const;

private:
    void openEditor(int operType);
    void cmdDelete_Click();
};
