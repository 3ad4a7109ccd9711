#pragma once
// The five condition rows of the title searches (index, match mode, value) with their
// history of ten searches, shared by the order list's and the catalogue window's search
// dialogs. The rows' controls are the dialog's: it lays out grid() and the history box.

#include "ordering/TitleSearchData.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class OneCellBox;
class QComboBox;
class QGridLayout;
class QVBoxLayout;
class QWidget;

class TitleSearchRows : public QObject
{
public:
    static constexpr int kRows = 5;
    static constexpr int kHistory = 10;

    // The controls are made as children of owner.
    explicit TitleSearchRows(QWidget *owner);

    QComboBox *cboHistory = nullptr;
    QComboBox *cboIndex[kRows] = {};
    QComboBox *cboOperator[kRows] = {};
    OneCellBox *txtValue[kRows] = {};
    // The rows, one per grid row: index, mode, value.
    QGridLayout *grid() const { return m_grid; }
    // The dialog's own names for the rows' boxes, filled in.
    void lend(QComboBox *(&index)[kRows], QComboBox *(&mode)[kRows], OneCellBox *(&value)[kRows]) const;
    // The history row "检索历史：" and then grid(), added to the dialog's layout.
    void addTo(QVBoxLayout *top);
    // Enter in a value box.
    std::function<void()> onEnter;

    // The index lists filled with the search paths and "None"; row k set to path k where
    // there is one, the other rows cleared.
    void openingSteps();
    // The search path of a row; -1 for none or "None".
    int pathOf(int row) const;
    // What choosing an index does: "None" clears and locks the row, a path opens it with
    // "前方匹配" and an empty value.
    void rowSetup(int row);
    // The rows that take part: an index and a key left after trimming and stopwords.
    QVector<IndexCondition> usedConditions() const;
    // The refusal of the first row with an index whose value no search can carry
    // (LIB_SearchTextRefusal, the box named by its index and row), or empty.
    QString strTextRefusal() const;
    // The rows as they stand become the newest history entry (the tenth is replaced when
    // the list is full) and the selected one.
    void saveHistory();
    // The rows of a history entry restored.
    void restoreHistory(int entry);

private:
    struct HistorySlot
    {
        int path[kRows] = { -1, -1, -1, -1, -1 };
        int mode[kRows] = { -1, -1, -1, -1, -1 };
        QString value[kRows];
    };

    QWidget *m_owner = nullptr;
    QGridLayout *m_grid = nullptr;
    QVector<HistorySlot> m_history;
};
