#pragma once
// The catalogue window's record search "查询": up to five index conditions run over the
// library's records and the subscription-catalogue records, the hits of both listed
// library first, each checked and read only when its row comes into view, ten shown rows a
// page. OK takes the chosen record into g_udtFindMarc and raises g_blnSearchOK; OK and
// Cancel hide the dialog, which keeps its rows, hits and history for the next opening.

#include "ordering/TitleSearchData.h"

#include <QDialog>
#include <QVector>

class OneCellBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class SpdGrid;
class TitleSearchRows;

class frmCataAsordSearch : public QDialog
{
public:
    static constexpr int kRows = 5;
    static constexpr int kPageRows = 10;

    explicit frmCataAsordSearch(QWidget *parent = nullptr);

    QComboBox *cboHistory = nullptr;
    QComboBox *cboIndex[kRows] = {};
    QComboBox *cboOperator[kRows] = {};
    OneCellBox *txtValue[kRows] = {};
    QGroupBox *fraKind = nullptr;
    QCheckBox *chkChi = nullptr, *chkFrn = nullptr;
    SpdGrid *spdSResult = nullptr;
    QPushButton *cmdSearch = nullptr, *cmdOk = nullptr, *cmdCancel = nullptr;

    // The search of the rows and range, its first page shown: the number of hits of both
    // families, or -1 when no query ran or one failed.
    int intBookSeek();
    // Rows from intStartLine on examined until ten are shown or the rows end.
    void subShowPage(int intStartLine);
    // The hits of the last search, library hits first.
    const QVector<CataSearchHit> &hits() const { return m_hits; }
    // The next grid row not yet examined.
    int nextRow() const { return m_intNextRow; }

    void cmdOk_Click();
    // Escape and the close box: nothing taken, the dialog unloaded.
    void reject() override;

private:
    void onTopRowChanged(int newTop);

    TitleSearchRows *m_rows = nullptr;
    QVector<CataSearchHit> m_hits;
    // 0 not examined, 1 shown, 2 not found
    QVector<int> m_state;
    int m_intLibraryCount = 0;
    int m_intLangRange = 1;
    int m_intShown = 0;
    int m_intNextRow = 1;
    int m_intTopRow = 1;
    bool m_blnPaging = false;
};
