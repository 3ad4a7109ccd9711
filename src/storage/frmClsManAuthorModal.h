#pragma once
// The call numbers in use for a class number or for the records an index search finds,
// with their records' brief data, ordered by author number; for one record its MARC record
// and its copies. The caller puts its call number into the content cell and shows the
// dialog modally; nothing comes back.

#include "foundation/LibDb.h"
#include "storage/AuthorNoData.h"

#include <QDialog>

class FlexGrid;
class OneCellBox;
class QComboBox;
class QPushButton;
class SpdGrid;

class frmClsManAuthorModal : public QDialog
{
    Q_OBJECT
public:
    explicit frmClsManAuthorModal(QWidget *parent = nullptr);

    // vsfClass: column 0 the row number, then AuthorNoCol.
    enum { kCopyCols = 18 };

    QString m_strCallNo; // the content of the path "索书号"
    DbResult m_varCallNo; // call_no, marc_rec_no of the last search
    int m_intSortCol = 10;
    int m_intKeyPos = 0;
    QString m_strMarcNo;
    bool m_blnRecordView = false;
    DbResult m_varItem;

    QComboBox *cboSearch;
    OneCellBox *txtContent;
    QPushButton *cmdSearch, *cmdNext, *cmdMode, *cmdExit;
    FlexGrid *vsfClass, *vsfBM;
    SpdGrid *spdProject;

    // The copies of the record into spdProject.
    void ShowItemInfo(const QString &recNo);
    // The rows of the list as shown.
    const QVector<AuthorNoRow> &rows() const { return m_rows; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void cmdSearch_Click();
    void vsfClass_Click();
    void fillList();
    void markRow(int row);
    void subShowMode();
    void subShowNextKey(bool reset);
    void txtContent_KeyDown(int &key);

    QVector<AuthorNoRow> m_rows;
    QString m_strMarkedCallNo;
};
