#pragma once
// What the two list documents of the order workspace share: an item grid `spdBookInfo`
// laid out from the document's column table, rows filled from a result, the current row
// and its moves, the selection mode, and the state word of the list-form interface.

#include "foundation/DataForm.h"
#include "foundation/OrderRecords.h"

#include <QWidget>

#include <functional>

class SpdGrid;

class OrdGridDocument : public QWidget, public DataFormBase
{
public:
    // firstDataCol: the grid column that a result's column 0 fills.
    OrdGridDocument(int firstDataCol, QWidget *parent);

    SpdGrid *spdBookInfo = nullptr;
    // The document's column table, rebuilt whenever the kind is set.
    RecArray<FieldDef> m_udtFields;
    // Told when the user moves the current row, so the workspace shows the position.
    std::function<void()> onRowChanged;

    void setFormType(qint32 value) override;
    void setReDraw(bool value) override;
    void setCurIndex(qint32 value) override;
    void setMultiSelected(bool value) override;
    qint32 ItemCount() override;
    void MoveFirst() override;
    void MovePrevious() override;
    void MoveNext() override;
    void MoveLast() override;
    void ClearItems() override;
    void SelectAll(bool on) override;
    QStringList GetSelectKeys() override;
    QStringList GetSelectItems() override;
    void InsertData(const DbResult &rows, bool RefreshMode, qint32 InsertRow) override;
    bool IsExistItem(const QString &key, const QString &value) override;

    // The grid column of the table entry with that key; 0 when none.
    int lngFieldCol(const QString &key) const;
    int keyCol() const;

private:
    void layOutGrid();
    int m_firstDataCol;
};
