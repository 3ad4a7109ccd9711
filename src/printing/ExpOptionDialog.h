#pragma once
// The frame of the export's small dialogs: a row of option buttons in a frame, what the
// dialog puts below them, then OK and Cancel. Cancel closes it; closing it counts as Cancel.

#include <QDialog>

class QBoxLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;

class ExpOptionDialog : public QDialog
{
    Q_OBJECT
public:
    // optionName names the option buttons optionName_0, optionName_1, ...
    ExpOptionDialog(
        const QString &caption, const QString &optionName, const QStringList &options, QWidget *parent);

    QRadioButton *option(int index) const { return m_options.value(index); }
    int checkedOption() const; // -1 when none
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }

protected:
    QGroupBox *Frame1() const { return m_frame; }
    // where a dialog adds its own controls, between the options and the buttons
    QBoxLayout *body() const { return m_body; }
    // the options and buttons are disabled while a long step runs
    void setInputsEnabled(bool on);

private:
    QGroupBox *m_frame = nullptr;
    QList<QRadioButton *> m_options;
    QBoxLayout *m_body = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
};
