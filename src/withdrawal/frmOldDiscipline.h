#pragma once
// The subject navigation "期刊学科导航": the disciplines as a tree with an in-use box on each
// (tvDiscipline), the titles of the chosen discipline (spdPeri), a title search by an index
// of the records (cmbType, txtContent, spdResult) whose hits are added to the discipline,
// titles removed from it, the ticks stored, a discipline's class lists edited in
// frmOldDisciplineModify, and every assignment rebuilt from the records' class numbers.
//
// Add, Modify and the title list act on the node selected in the tree; Remove acts on the
// rows selected in spdPeri and the discipline whose titles it lists.

#include "foundation/LibDb.h"

#include <QWidget>

class OneCellBox;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SpdGrid;

// Columns of spdPeri.
enum DisciplinePeriCol {
    kPeriTitle = 1,
    kPeriAuthor = 2,
    kPeriPublisher = 3,
    kPeriPubYear = 4,
    kPeriCallNo = 5,
    kPeriRecNo = 6,
};

// Columns of spdResult.
enum DisciplineResultCol {
    kResTitle = 1,
    kResAuthor = 2,
    kResPublisher = 3,
    kResPubYear = 4,
    kResCallNo = 5,
    kResDocType = 6,
    kResUseFlag = 7,
    kResRecNo = 8,
};

class frmOldDiscipline : public QWidget
{
    Q_OBJECT
public:
    explicit frmOldDiscipline(QWidget *parent = nullptr);

    // The key a node carries ("W" the root, "R", "S" or "T" and the code).
    static QString keyOf(const QTreeWidgetItem *node);

    QTreeWidget *tvDiscipline;
    SpdGrid *spdPeri;
    SpdGrid *spdResult;
    QComboBox *cmbType;
    OneCellBox *txtContent;
    QPushButton *cmdSearch, *cmdAdd, *cmdRemove, *cmdSave, *cmdModify, *cmdInit, *cmdExit;

private:
    void Form_Load();
    void subFillTree();
    void tvDiscipline_NodeClick(QTreeWidgetItem *node);
    void tvDiscipline_NodeCheck(QTreeWidgetItem *node);
    void cmdSearch_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdSave_Click();
    void cmdModify_Click();
    void cmdInit_Click();

    // The titles of the selected node listed again.
    void subShowPeri();
    // Yes or No, No the default, with the window's caption as title.
    bool blnAsk(const QString &text, bool warning) const;
    void showInfo(const QString &text) const;
    QString strSelectedCode() const;
    QString strSelectedName() const;
    static QStringList selectedTexts(const SpdGrid *grid, int col);

    bool m_blnFilling = false; // the tree is being filled or ticks are being spread
    QString m_strPeriCode, m_strPeriName; // the discipline whose titles spdPeri lists
};

// Makes the window available to the command dispatcher.
void LIB_RegisterDisciplineWindow();
