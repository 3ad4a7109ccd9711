#pragma once
// The MARC worksheet: one record shown field by field in a grid, with its info line above.
//
// Grid rows: 0 a hidden heading row, 1 the leader, 2.. the fields in directory order.
// Columns: 0 the field name, 1 tag, 2 indicators, 3 data. Data cells show subfields with
// the display delimiter (the character g_intSubIdRep). Control tags are those that sort
// before "009" ("003" included); their rows have no indicators.
//
// The catalogue list, the order list and the check-in window each embed one and tell it
// which of them it serves; what differs between them is decided here from that.
// The record behind the grid is m_udtMarc; the grid is the working copy, taken back only
// by intGridToMarc (full view) or subSimpleToMarc (simple view).

#include "marc/MarcRecord.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class FlexGrid;
class QLineEdit;

enum class WorksheetHost { CataList, OrdList, NewCheck };

// One row of a simple-view template: a label and the field or subfield it shows ("200a", "001").
struct WorksheetSimpleRow
{
    QString Label;
    QString Field;
};

class MarcWorksheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColName = 0;
    static constexpr int kColTag = 1;
    static constexpr int kColInd = 2;
    static constexpr int kColData = 3;
    static constexpr int kLeaderRow = 1;

    explicit MarcWorksheet(WorksheetHost host, QWidget *parent = nullptr);

    WorksheetHost host() const { return m_host; }
    FlexGrid *vsfBM = nullptr;
    QLineEdit *txtMarcInfo = nullptr;

    MarcRecord m_udtMarc;
    int m_MarcMode = 1; // 0 read-only, 1 full worksheet, 2 simple view
    int m_iMarcKind = 0;
    int m_iDocClass = 0;

    // What the hosts tell the worksheet about themselves.
    bool m_blnLocked = false; // order list: the document is locked
    bool m_blnMarcNew = false; // catalogue list: a new record is being edited
    bool blnIsCompare = false; // catalogue list: a comparison list shows no records
    // Catalogue list: the subscription-catalogue record number of a list row, "" when the
    // list has no such row.
    std::function<QString(int row)> m_listRecordNo;
    // Order list: told of every character typed in the full worksheet, before it is handled.
    std::function<void()> m_charTyped;

    // --- layout and cell access ---------------------------------------------
    QString strDelimiter() const;
    QColor baseColor() const;
    static QColor markColor();
    void subGridAutoSize();
    bool blnIsRowMarked(int row) const;
    void subMarkRow(int row);
    void subUnmarkRow(int row);
    QString strGetGridTag(int row) const;
    QString strGetGridInd(int row) const;
    QString strGetGridData(int row) const;
    void subCommitCellEdit();
    int intFindTagRow(const QString &tag) const;
    void subSetGridIndicators(int row, const QString &text);
    void subSetGridData(int row, const QString &text);
    void subSetGridColor();
    int intRemoveGridRow(int row);

    // --- field and subfield operations ---------------------------------------
    void subResetGridSeek();
    QString strGetSubField(const QString &spec);
    QString MARC_EDIT_FindSubFieldInField(int row, const QString &code);
    void subSetSubField(const QString &spec, const QString &value);
    void subInsertNewField(const QString &spec, const QString &value);
    int intInsertGridField(const MarcField &field);
    int MARC_EDIT_InsertFieldBlank();
    int MARC_EDIT_DeleteFields(const QString &tag);
    int seekRow() const { return m_intSeekRow; }
    void setSeekRow(int row) { m_intSeekRow = row; }
    int seekPos() const { return m_intSeekPos; }

    // --- record assembly ------------------------------------------------------
    QString strBuildMarcData(MarcRecord &rec);
    QString strBuildMarcDirectory(MarcRecord &rec);
    QString strBuildMarcLeader(MarcRecord &rec);
    void subSetMarcLangCountry(MarcRecord &rec);

    // --- grid and record --------------------------------------------------------
    void subInitMarcGrid();
    void subMarcToGrid(const MarcRecord &rec);
    // noStamp 0: the stamping conversion before a save; 1: only carry the grid over.
    int intGridToMarc(MarcRecord &rec, int noStamp);
    int subShowMarcInfo(const MarcRecord &rec);
    void subShowSimpleMarc(const MarcRecord &rec);
    // Outside the simple view (an authority record has none) it carries the full grid over.
    void subSimpleToMarc(MarcRecord &rec);
    bool blnSimpleShown() const;
    void MARC_BROWSE_ShowMarcPage(const QString &strMarcNo);
    void subSimpleBM(bool blnSimple);
    void subRefreshMarcDisplay(int iRow);
    int intSelectLeaderData();

    // --- the order list's record store and template ------------------------------
    // Takes the grid into the record with stamps and stores it inside the caller's
    // transaction: mode 1 as a new record (numbered first when it has no number), 2 over
    // the stored one. 0 stored; -1 not stored, reported, with "ECM002" after the store's
    // own report.
    int intSaveCurMarc(MarcRecord &rec, int mode);
    // The record of a worksheet template: the first line of the file in ISO 2709 form,
    // its type and document type from the path's last three characters (templType). The
    // record is emptied first, so a missing or unreadable template leaves an empty one;
    // the path of a missing template is kept in the order settings. 0 read, -1 not.
    int intLoadMarcTemplate(MarcRecord &rec, const QString &path, QString &templType);

    // --- cell editing ---------------------------------------------------------------
    QString m_strOldTag; // the tag of the current row, kept when its tag cell became current
    void subSelectSubfieldText();
    void subFillFieldDefaults(int row);
    // The row height the data cell being typed needs, set when it differs.
    void subFitTypingRow();

    // --- field completion ------------------------------------------------------------
    void subAutoFillField(const QString &tag, int startRow);
    void subFillPublFrom010(int startRow);
    void subFillPublFrom020(int startRow);
    void subFill410From225();
    void subRotate606();
    void subFillAutoField(int entry);

    // --- pinyin ------------------------------------------------------------------------
    QString strGetPinyin(const QString &text);

signals:
    // The catalogue list lays itself out again after a record is shown.
    void layoutRequested();

private:
    void onBeforeEdit(int row, int col, bool &cancel);
    // The one place where keys typed into the cell editor are handled.
    void onKeyPressEdit(int row, int col, int &ch);
    void onKeyDownEdit(int row, int col, int &key, Qt::KeyboardModifiers modifiers);
    void onRowColChanged();
    void onEnterCell();
    void onLeaveCell();
    void onClick();
    void onChangeEdit();
    bool blnEditRefused(int row, int col, bool clicked) const;
    void startEditAt(int col);
    void subFixFieldDialog();
    void subSpecialCharDialog();
    void subPinyinIntoTwin();
    void subCompleteCurrentField();
    void subToggleHintKeepTyping(int row, int col);
    // A dialog opened from a key runs after the key's handling has returned.
    void later(void (MarcWorksheet::*step)());
    // The worksheet has the focus again, on the cell the dialog was opened from.
    void backFromDialog(int row, int col);
    void stampControlFields(MarcRecord &rec);
    void paintNameColumn(int firstRow, int lastRow);
    QString authorityFlagItem(const MarcRecord &rec) const;

    WorksheetHost m_host;
    int m_intSeekRow = 1;
    int m_intSeekPos = 1;
    QVector<WorksheetSimpleRow> m_simpleRows; // the template the simple view shows
    QStringList m_simpleShown; // the value each of its rows showed
    int m_cellRow = -1, m_cellCol = -1; // the current cell as last reported by the grid
    // The name, tag and indicator columns as fitted to their texts when a record was last
    // shown: the texts, the widths and the font; a record whose texts there are the same
    // leaves the widths as they are.
    struct FittedColumns
    {
        QStringList texts;
        QVector<int> widths;
        QFont font;
    } m_fittedColumns;
    QStringList nameColumnTexts() const;
    bool blnColumnsFitFor(const QStringList &texts) const;
    void fitNameColumns();
};
