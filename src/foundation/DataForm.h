/*
 * Lets a caller treat different documents alike through IDataForm, while a document derives from
 * DataFormBase and overrides just what it supports. One private state word decides what is
 * permitted: NewItem and SaveAllItems start only from dfsBrowse, and the redraw property is the
 * same word seen as on or off. A new object starts at dfsNotSet, so ClearItems, Cancel,
 * setReDraw(true) or setState has to bring it to dfsBrowse before either can succeed. The public
 * methods check and move the state; the protected hooks do the work in between.
 */
#pragma once
// The interface through which the order manager drives its documents (catalogue lists,
// order lists, search results, comparisons), and a base that keeps the state word and
// answers every member a document does not support with no effect and a default result.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Document kinds with the key the manager registers them under.
struct DataFormKind
{
    // Test this field to detect a failed lookup: an empty caption does not prove one, since kinds
    // 1 and 3 are valid and have none.
    int kind = -1;
    QString key;
    QString caption; // empty: the search's own caption
    bool editable = false;
};
// The kind's entry; kind -1 for an unknown number.
DataFormKind LIB_DataFormKind(int kind);

// State word of a document.
enum DataFormState { dfsNotSet = 0, dfsBrowse = 1, dfsNewItem = 2, dfsSuspended = 4 };

// Text arrays leave slot 0 empty; items are in slots 1 to the upper bound.
class IDataForm
{
public:
    // Virtual so that deleting a document through an IDataForm pointer also runs the destructor of
    // the derived class.
    virtual ~IDataForm() = default;

    virtual qint32 FormType() const = 0;
    virtual void setFormType(qint32 value) = 0;
    virtual bool GroupMode() const = 0;
    virtual void setGroupMode(bool value) = 0;
    virtual QString GroupByKey() const = 0;
    virtual void setGroupByKey(const QString &value) = 0;
    virtual bool Locked() const = 0;
    virtual void setLocked(bool value) = 0;
    virtual qint32 FrameStyle() const = 0;
    virtual void setFrameStyle(qint32 value) = 0;
    virtual qint32 CurIndex() const = 0;
    virtual void setCurIndex(qint32 value) = 0;
    virtual bool ReDraw() const = 0;
    virtual void setReDraw(bool value) = 0;
    virtual qint32 MarcStatus() const = 0;
    virtual void setMarcStatus(qint32 value) = 0;
    virtual qint32 showStatus() const = 0;
    virtual void setShowStatus(qint32 value) = 0;
    virtual bool MarcEditMode() const = 0;
    virtual void setMarcEditMode(bool value) = 0;
    virtual bool MultiSelected() const = 0;
    virtual void setMultiSelected(bool value) = 0;
    virtual QString PublCode() const = 0;
    virtual void setPublCode(const QString &value) = 0;
    virtual QString PublName() const = 0;
    virtual void setPublName(const QString &value) = 0;
    virtual QString OrdYear() const = 0;
    virtual void setOrdYear(const QString &value) = 0;
    virtual bool MultiModify() const = 0;
    virtual void setMultiModify(bool value) = 0;

    virtual bool IsExistAsordNo(const QString &AsordNo, bool IncludeMode, const QString &sKey) = 0;
    virtual void ImportReviewFile(const QString &FileName) = 0;
    virtual void UpdatePrice(const QString &key, double NewPrice, double NewTotalPrice) = 0;
    virtual void UpdateFreq(const QString &key, const QString &NewFreq) = 0;
    // One column per printable field, row 0 the captions.
    virtual void InitPrintData(QVector<QStringList> &vData) = 0;
    virtual bool InsertAsordData(const QString &PublCode, const QString &OrdYear, const QString &AsordNo) = 0;
    virtual qint32 ItemCount() = 0;
    virtual void SelectAll(bool vData) = 0;
    virtual QStringList GetSelectKeys() = 0;
    virtual QStringList GetSelectItems() = 0;
    virtual void Refresh() = 0;
    virtual void DataSet() = 0;
    virtual void DeleteItem(const QString &key) = 0;
    virtual void ClearItems() = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MovePrevious() = 0;
    virtual void MoveNext() = 0;
    virtual void InsertMarcField() = 0;
    virtual void DeleteMarcField() = 0;
    virtual bool NewItem() = 0;
    virtual bool SaveItem() = 0;
    virtual bool SaveAllItems(bool RefreshMode) = 0;
    virtual void Cancel() = 0;
    // 1 refuses closing, 0 allows it.
    virtual qint32 QueryClose() = 0;
    virtual bool ExportToFile(int ExportType, int AreaFlag) = 0;
    virtual bool MarcFind() = 0;
    virtual bool CheckRepeat(qint16 intIndex) = 0;
    virtual void ChangeGray(const QString &KeyValue, bool Gray) = 0;
    // The plain number of a DataFormState value. The base compares it as a whole and never tests
    // it as bits, so combining two values would match no state.
    virtual qint32 State() = 0;
    virtual bool FindText(const QString &strText, qint32 FindSeek, int FindWay, bool WholeWord, bool CaseWord)
        = 0;
    virtual void InsertData(const DbResult &DataArray, bool RefreshMode, qint32 InsertRow) = 0;
    virtual bool IsExistItem(const QString &key, const QString &KeyValue) = 0;
    virtual QVariant CheckDataValid() = 0;
    virtual QVariant ChangeSendStatus(bool bStatus) = 0;
};

// Keeps the properties and the state word; every other member does nothing and answers
// false, 0, an empty text or an empty variant. NewItem, SaveAllItems and QueryClose keep
// the state rules and call the hooks a document overrides.
class DataFormBase : public IDataForm
{
public:
    qint32 FormType() const override { return m_formType; }
    // Like most setters here, it stores the value unchecked and triggers nothing. The fields are
    // private, so a document that must react to a change overrides the setter and calls this one
    // to keep the getter right.
    void setFormType(qint32 value) override { m_formType = value; }
    bool GroupMode() const override { return m_groupMode; }
    void setGroupMode(bool value) override { m_groupMode = value; }
    QString GroupByKey() const override { return m_groupByKey; }
    void setGroupByKey(const QString &value) override { m_groupByKey = value; }
    bool Locked() const override { return m_locked; }
    void setLocked(bool value) override { m_locked = value; }
    qint32 FrameStyle() const override { return m_frameStyle; }
    void setFrameStyle(qint32 value) override { m_frameStyle = value; }
    qint32 CurIndex() const override { return m_curIndex; }
    void setCurIndex(qint32 value) override { m_curIndex = value; }
    // Derived from the state word rather than stored: true for dfsNotSet, dfsBrowse and
    // dfsNewItem, false while suspended, and therefore false throughout the saveChangedItems hook.
    bool ReDraw() const override { return m_state != dfsSuspended; }
    // Moves the state word, not a separate flag. False makes QueryClose answer 1 and NewItem and
    // SaveAllItems refuse until the state changes again. True gives dfsBrowse whatever the state
    // was before, so a pending dfsNewItem is not restored: 2, then false gives 4, then true gives
    // 1.
    void setReDraw(bool value) override { m_state = value ? dfsBrowse : dfsSuspended; }
    qint32 MarcStatus() const override { return m_marcStatus; }
    void setMarcStatus(qint32 value) override { m_marcStatus = value; }
    qint32 showStatus() const override { return m_showStatus; }
    void setShowStatus(qint32 value) override { m_showStatus = value; }
    bool MarcEditMode() const override { return m_marcEditMode; }
    void setMarcEditMode(bool value) override { m_marcEditMode = value; }
    bool MultiSelected() const override { return m_multiSelected; }
    void setMultiSelected(bool value) override { m_multiSelected = value; }
    QString PublCode() const override { return m_publCode; }
    void setPublCode(const QString &value) override { m_publCode = value; }
    QString PublName() const override { return m_publName; }
    void setPublName(const QString &value) override { m_publName = value; }
    QString OrdYear() const override { return m_ordYear; }
    void setOrdYear(const QString &value) override { m_ordYear = value; }
    bool MultiModify() const override { return m_multiModify; }
    void setMultiModify(bool value) override { m_multiModify = value; }

    bool IsExistAsordNo(const QString &, bool, const QString &) override { return false; }
    void ImportReviewFile(const QString &) override { }
    void UpdatePrice(const QString &, double, double) override { }
    void UpdateFreq(const QString &, const QString &) override { }
    // Leaves the caller's vector untouched, so anything already in it stays there.
    void InitPrintData(QVector<QStringList> &) override { }
    bool InsertAsordData(const QString &, const QString &, const QString &) override { return false; }
    qint32 ItemCount() override { return 0; }
    void SelectAll(bool) override { }
    // One empty entry, the unused slot 0, so a loop from 1 to the upper bound 0 runs zero times.
    // An override with two selected keys returns three entries.
    QStringList GetSelectKeys() override { return { QString() }; }
    QStringList GetSelectItems() override { return { QString() }; }
    void Refresh() override { }
    void DataSet() override { }
    void DeleteItem(const QString &) override { }
    // The base holds no items, so only the state changes. An override that empties its own list
    // must also set dfsBrowse, by calling this or setState, or a new document stays at dfsNotSet
    // and refuses NewItem.
    void ClearItems() override { m_state = dfsBrowse; }
    void MoveFirst() override { }
    void MoveLast() override { }
    void MovePrevious() override { }
    void MoveNext() override { }
    void InsertMarcField() override { }
    void DeleteMarcField() override { }
    // With the default startNewItem this always fails. Once the hook accepts, the state is 2 and a
    // second call is refused until the state returns to dfsBrowse.
    bool NewItem() override;
    // Does not touch the state. An override that stores the new item has to leave dfsNewItem
    // itself through setState, otherwise NewItem and SaveAllItems go on answering false.
    bool SaveItem() override { return false; }
    // False can mean a failed save or a call outside dfsBrowse, in which case the hook never ran;
    // a pending new item (state 2) therefore blocks it.
    bool SaveAllItems(bool RefreshMode) override;
    // Resets the state only: removing what startNewItem added is left to an override, and
    // m_showStatus keeps the 1 that NewItem gave it until setShowStatus changes it.
    void Cancel() override { m_state = dfsBrowse; }
    // While suspended it refuses without calling confirmClose, so the user is not asked in the
    // middle of a save.
    qint32 QueryClose() override;
    bool ExportToFile(int, int) override { return false; }
    bool MarcFind() override { return false; }
    bool CheckRepeat(qint16) override { return false; }
    void ChangeGray(const QString &, bool) override { }
    qint32 State() override { return m_state; }
    bool FindText(const QString &, qint32, int, bool, bool) override { return false; }
    void InsertData(const DbResult &, bool, qint32) override { }
    bool IsExistItem(const QString &, const QString &) override { return false; }
    // An invalid variant: isValid() is false, and toBool() and toString() give false and an empty
    // text.
    QVariant CheckDataValid() override { return QVariant(); }
    QVariant ChangeSendStatus(bool) override { return QVariant(); }

protected:
    // Adds the new empty item and selects it; false refuses it.
    virtual bool startNewItem() { return false; }
    // Saves the changed items; runs with the state word at 4.
    virtual bool saveChangedItems(bool refreshMode)
    {
        Q_UNUSED(refreshMode);
        return false;
    }
    // Asks about unsaved work: 1 keeps the document open, 0 lets it close.
    virtual qint32 confirmClose() { return 0; }
    // Makes no check of the transition; the document is responsible for the order of states it
    // sets.
    void setState(DataFormState state) { m_state = state; }

private:
    qint32 m_formType = 0;
    bool m_groupMode = false;
    QString m_groupByKey;
    bool m_locked = false;
    qint32 m_frameStyle = 0, m_curIndex = 0, m_marcStatus = 0, m_showStatus = 0;
    bool m_marcEditMode = false, m_multiSelected = false, m_multiModify = false;
    QString m_publCode, m_publName, m_ordYear;
    // Kept as qint32 because State() hands it out unchanged. Derived classes cannot write it
    // directly and go through setState or the public members that move it.
    qint32 m_state = dfsNotSet;
};
