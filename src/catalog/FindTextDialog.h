#pragma once
// The find dialog of the windows with a title list: a text looked for in the list's cells,
// up or down from the selected row, whole cells or parts, with the match-case box; a history
// of the texts searched and whether a match was found live as long as the dialog. A window
// says how its list is scanned and what a found row shows.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class FindTextDialog : public QDialog
{
public:
    FindTextDialog(QWidget *owner, const QString &name);

    QComboBox *cmbValue = nullptr;
    QCheckBox *chkWhole = nullptr, *chkCase = nullptr;
    QRadioButton *optWay[2] = {}; // 0 "向前" upwards, 1 "向后" downwards
    QPushButton *cmdFind = nullptr, *cmdCancel = nullptr;
    bool m_blnFound = false;

    // One search with the dialog's text and options.
    void findNext();

protected:
    // The row of the next match after (down) or before the selected row: above 0 a row,
    // below 0 none, 0 when there is no list to search (nothing is said then).
    virtual int intFindRow(const QString &value, bool down, bool whole, bool caseBox) = 0;
    virtual void showFound(int row) = 0;

private:
    void subAddFindHistory(const QString &value);
};
