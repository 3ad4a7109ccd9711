#pragma once
// The table of a desktop database file that an export goes into: a new one named by the
// user, or one picked from the file's tables. OK is enabled once there is a name.

#include "printing/ExpOptionDialog.h"

class QLineEdit;
class QListWidget;

class ExpTableChoice : public ExpOptionDialog
{
    Q_OBJECT
public:
    // existed: the file was there before this export, and its tables are offered
    ExpTableChoice(const QString &fileName, bool existed, QWidget *parent);

    QRadioButton *optTable(int index) const { return option(index); }
    QLineEdit *txtTable() const { return m_txtTable; }
    QListWidget *lstTable() const { return m_lstTable; }
    // the name as stored: without blanks around it, in upper case
    QString chosenName() const;
    bool newTable() const;

protected:
    void showEvent(QShowEvent *event) override;
    void setInputsEnabled(bool on);
    const QString &fileName() const { return m_fileName; }

private:
    void optionChanged();

    QString m_fileName;
    QLineEdit *m_txtTable = nullptr;
    QListWidget *m_lstTable = nullptr;
    bool m_loadFailed = false;
};
