#pragma once
// The update notes of the module, grouped by release time (the default) or by category,
// or as a flat list.

#include "shell/UpdateNotes.h"

#include <QDialog>

class FlexGrid;
class QAction;
class QMenu;

// One line of the notes grid: a group header (the key in column 1) or a note.
struct NoteLine
{
    bool header = false;
    QStringList cells; // columns 1.. of the layout
};

// Mode 0 grouped by release time, 1 by category (a group's latest note first), 2 flat.
QList<NoteLine> noteLines(const QList<UpdateNote> &notes, int mode);

class frmLastUpdating : public QDialog
{
    Q_OBJECT

public:
    explicit frmLastUpdating(QWidget *parent = nullptr);

    QString m_Signature;
    QString m_LoadPath;

    FlexGrid *vsUpdating = nullptr;
    QMenu *mnuPop = nullptr;
    QAction *mnuDisplayByGroup = nullptr;
    QAction *mnuDisplayByIssueID = nullptr;
    QAction *mnuDisplayByCatalog = nullptr;
    QAction *mnuFontZoomIn = nullptr;
    QAction *mnuFontZoomOut = nullptr;
    QAction *mnnViewInExplorer = nullptr;

    void Form_Load();
    int mode() const { return m_mode; }
    const QList<UpdateNote> &notes() const { return m_notes; }
    // Collapses or expands the group whose header is on the row.
    void toggleGroup(int row);
    double fontSize() const { return m_fontSize; }
    // Half a point larger up to 15 points, or smaller down to 8.
    void zoom(bool larger);
    // the current note's file in the desktop's handler of files, its file column current
    void viewInExplorer();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void build(int mode);
    void chooseMode();
    void layOut();
    void fitToNotes(int col);
    int contentCol() const;
    bool isNoteLine(int row) const;
    void headingClicked(int col);
    void moveColumn(int from, int to);

    QList<UpdateNote> m_notes;
    QList<bool> m_headerRows;
    int m_mode = 0;
    double m_fontSize = 9;
    int m_pressedHeading = -1;
    int m_sortCol = -1;
    bool m_sortAscending = true;
};

// Shows the update notes of the program folder modally.
void showUpdateNotes(QWidget *parent);
