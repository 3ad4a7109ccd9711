#pragma once
// The first-read frame "优先阅览通知": a docking frame of its own (`dsMain`) with the tree of
// order years and priority readers (pane `dwFirstTree`), the one document "ASORD_RESULT_LIST"
// with the titles and issues, and the tool bar: the search by year, reader, search path and
// text, the filters of notified and not-notified issues, select-all and the e-mail notice.

#include <QWidget>

class DockCommand;
class DockFrame;
class frmFirstReadDetail;
class frmFirstReadTree;

class frmFirstReadList : public QWidget
{
public:
    explicit frmFirstReadList(QWidget *parent = nullptr);
    ~frmFirstReadList() override;

    DockFrame *dsMain = nullptr;
    frmFirstReadTree *m_frmFirstReadTree = nullptr;
    frmFirstReadDetail *m_frmFirstReadDetail = nullptr;

    // The titles found by the tool bar's year, reader, search path and text.
    void subSearch();
    // Hides the issues the two filter buttons do not show.
    void subShowNotiRows(bool blnShowSent, bool blnShowUnsent);
    // Opens the composer for the reader of the listed title's row.
    void subEmailNotify();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    frmFirstReadDetail *ShowListForm(const QString &sKey, const QString &sCaption);
    void FillYearList();
    void FillIndexNo();
    void FillReaderList();
    void dsMain_CommandClick(DockCommand *c);
    void toggleFilter(DockCommand *clicked, DockCommand *other);
    void subSelectAll(bool ticked);
    void applyFilter();
    void saveSettings();
    DockCommand *tool(const char *key) const;
};

// Makes the frame available to the command dispatcher.
void LIB_RegisterFirstReadWindow();
