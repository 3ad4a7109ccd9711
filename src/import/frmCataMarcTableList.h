#pragma once
// The table chooser: the caller lists the tables of a workbook or database, the
// user picks one. One shared dialog, hidden after a choice so that its caller can
// read the list; closed from its title bar it is dropped and the next use makes a
// new one.

#include <QDialog>

#include <optional>

class QListWidget;
class QPushButton;

class frmCataMarcTableList : public QDialog
{
    Q_OBJECT
public:
    // The shared dialog, made when there is none.
    static frmCataMarcTableList *shared();

    QListWidget *lstTables() const { return m_list; }
    QPushButton *cmdOk() const { return m_ok; }
    QPushButton *cmdCancel() const { return m_cancel; }

    bool blnCancel = false;
    // closed from the title bar: dropped once its caller has read it
    bool closedByTitleBar() const { return m_dropAfterUse; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    explicit frmCataMarcTableList(QWidget *parent = nullptr);
    void choose(bool cancel);
    friend std::optional<QString> LIB_ChooseTable(const QStringList &names);

    QListWidget *m_list;
    QPushButton *m_ok, *m_cancel;
    bool m_dropAfterUse = false;
};

// The table a caller reads: the only name, or the one the user picks from several
// (the first one selected to begin with); nothing when there are no names or the
// user cancelled.
std::optional<QString> LIB_ChooseTable(const QStringList &names);
