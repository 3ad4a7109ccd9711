#pragma once
// The find window "查找文本" of the order workspace, a modeless tool window: a text looked for
// in the rows of the active document or of every open document in turn, the document with
// the next match brought to the front. Cancel hides it and keeps where the search stands.

#include <QDialog>

class frmOrdManager;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmOrdFindText : public QDialog
{
public:
    explicit frmOrdFindText(frmOrdManager *manager);

    QLabel *lblCaption = nullptr;
    QComboBox *cmbValue = nullptr;
    QRadioButton *optWay[2] = {};
    QRadioButton *optSearch[2] = {};
    QCheckBox *chkWhole = nullptr, *chkCase = nullptr;
    QPushButton *cmdFind = nullptr, *cmdCancel = nullptr;

    void cmdFind_Click();
    // Adds the text to the drop-down unless an entry equals it.
    void subAddFindHistory(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void subEnableFind();
    void subNotFound();

    frmOrdManager *m_manager;
    QString m_lastText;
    bool m_found = false;
    int m_walk = 1;
};
