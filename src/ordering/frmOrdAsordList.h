#pragma once
// The subscription-catalogue entry list: the document of the kinds 0 and 1, read-only. The
// result's eleven columns fill its eleven grid columns from `Pub` to `Key`; the one-row grid
// `spdAsordInfo` below shows the terms of the current entry, read anew at every move.

#include "ordering/OrdGridDocument.h"

class frmOrdAsordList : public OrdGridDocument
{
public:
    explicit frmOrdAsordList(QWidget *parent = nullptr);

    SpdGrid *spdAsordInfo = nullptr;

    // The stored state word; an unlocked list that stored none is browsing.
    qint32 State() override;
    void setFormType(qint32 value) override;
    void setCurIndex(qint32 value) override;
    void ClearItems() override;
    void InsertData(const DbResult &rows, bool RefreshMode, qint32 InsertRow) override;
    // Finds the text in the shown cells of the list: seek 1 from the first cell, 2 from the
    // active cell, 3 from the last cell, any other value on from the last hit; way 1
    // forward, 0 backward. A hit becomes the only selected cell; the terms stay.
    bool FindText(const QString &strText, qint32 FindSeek, int FindWay, bool WholeWord, bool CaseWord) override;

    // The terms of an entry into the detail; a failed read is reported and an entry not
    // found leaves the detail as it was.
    void subShowAsordInfo(const QString &publCode, const QString &yearBatch, const QString &asordNo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void subInitDetail();
    // The detail of the row's entry; with keepSelection false the row becomes the only
    // selected one.
    void subGotoItem(int row, bool keepSelection);
    bool blnFindNext(const QString &text, int way, bool wholeWord, bool caseWord);
    int m_lngKeyRow = 0;
    int m_lngFindRow = 1, m_lngFindCol = 1;
};
