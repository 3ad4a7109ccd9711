#pragma once
// The editor of one small code table: a grid of its codes, the detail fields of the row
// shown, and New, Delete, Save, Print and Exit. frmOptBinder, frmOptBookSize, frmOptDealed
// and frmOptLevel are this window with the description of their table.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

#include "foundation/LibDb.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class SpdGrid;

struct CodeField
{
    QString control; // object name of the text box
    QString label;
    QString column;
    int maxLength = 0;
    bool enablesSave = true; // typing in it enables Save
    bool hidden = false; // the box and its label are not shown; its value goes back as loaded
    bool readOnly = false; // shown, never enabled
};

struct CodeReference
{
    QString table;
    QString column;
    QString message; // a message code or a literal message
};

struct CodeEditorSpec
{
    QString window, caption, table, grid;
    QVector<CodeField> fields; // 0 the key, 1 the name
    QString flagColumn; // empty: no in-use check box
    bool flagFirst = false; // the flag's grid column comes before the fields
    QStringList gridCaptions; // in grid order
    bool nameUnique = false; // a repeated name is refused before all other checks
    QString nameRepeated; // the refusal of a repeated name
    QString codeEmpty, nameEmptyNew, keyExists, nameEmptyEdit; // empty: not tested
    bool nameEmptyEditFocus = true;
    QVector<CodeReference> untickRefs; // refused untick of the in-use box
    QVector<CodeReference> deleteRefs;
    QString printTitle; // the heading of the printed list
    bool closeOnLoadFailure = true;
    bool clearAfterWrite = false; // a successful write empties the fields before the list reloads
    bool emptyKeepsCodeEnabled = true; // an empty list clears the fields with the code enabled
    bool emptyKeepsFields = false; // an empty list leaves the fields as they were
    bool emptyDisablesSave = true;
    QStringList extraColumns; // read with the list and shown after the fields, never edited
    bool trimValues = false; // the tests and the written values use the trimmed texts
    bool nameTestFirst = true; // else the repeated name is tested after the empty fields
    // A new row's name longer than the name column is refused with this text and the size.
    QString nameTooLong, nameTooLongUnit;
    QString insertProc, updateProc, deleteProc; // empty: insert_, update01_, delete01_ + table
    int insertEmptyFlag = 1, updateEmptyFlag = 1;
    // The call text of a save from the procedure and the box texts; empty: all quoted.
    std::function<QString(const QString &procedure, const QStringList &values)> callText;
    std::function<void()> afterLoad; // after every successful list load
    std::function<void()> afterSave; // after a successful save and its list load
};

class frmOptCode : public QWidget
{
    Q_OBJECT
public:
    explicit frmOptCode(const CodeEditorSpec &spec, QWidget *parent = nullptr);

    SpdGrid *grid() const { return m_grid; }
    QLineEdit *field(int i) const { return m_fields.value(i); }
    QCheckBox *chkEnabled() const { return m_chk; }
    QPushButton *cmdNew() const { return m_new; }
    QPushButton *cmdDelete() const { return m_delete; }
    QPushButton *cmdOk() const { return m_ok; }
    QPushButton *cmdPrint() const { return m_print; }
    int mode() const { return m_intMode; }
    // The first load failed and the editor closes rather than open.
    bool loadFailed() const { return m_failedLoad; }
    const CodeEditorSpec &spec() const { return m_spec; }

    // Loads the list and shows row 1; false when the load failed (reported).
    bool Form_Load();
    void cmdNew_Click();
    void cmdOk_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

private:
    int gridColOfField(int i) const;
    int flagGridCol() const;
    void subShowRow(int row);
    void subClearFields();
    void focusTo(QWidget *w);
    bool fieldEmpty(int i) const;
    QString boxText(int i) const;
    int gridColOfExtra(int j) const;
    bool nameIsFree();
    bool nameFitsColumn();
    QStringList callArgs() const;
    bool checkSave();

    CodeEditorSpec m_spec;
    int m_intMode = 0;
    bool m_failedLoad = false;
    DbResult m_varData;
    SpdGrid *m_grid;
    QVector<QLineEdit *> m_fields;
    QCheckBox *m_chk = nullptr;
    QPushButton *m_new, *m_delete, *m_ok, *m_print;
};

// The descriptions of the editors, by window name.
CodeEditorSpec LIB_CodeEditorSpec(const QString &window);
// frmOptPublMan, frmOptPriord and frmOptMaxNumber.
CodeEditorSpec LIB_PublisherEditorSpec();
CodeEditorSpec LIB_PriorityReaderEditorSpec();
CodeEditorSpec LIB_CategoryEditorSpec();
// The right that opening the property-account category editor asks for.
extern const QString kCategoryEditorRight;
// Shows the category editor's one instance, owned by the window that opens it, once the
// worker holds the right; nullptr when the right is missing (told) or the load failed.
QWidget *LIB_OpenCategoryEditor(QWidget *owner);
// Makes the code-table editors available to the command dispatcher.
void LIB_RegisterCodeTableWindows();
