#pragma once
// The field hint box: for the field under the worksheet's caret, its name, whether it is
// mandatory and repeatable, its indicators and its subfields, from the field descriptions
// loaded at start-up. Never modal, no owner, above the other windows; one instance,
// made on first use.

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;
class WindowKeys;

class frmBMHint : public QWidget
{
    Q_OBJECT
public:
    static frmBMHint *instance();
    static bool isLoaded();
    // Closes and deletes the box; the next use makes it anew with empty state.
    static void unload();

    // Fills the box for the field of the kind (0 to 3); a tag without a description
    // leaves what is shown, but becomes the tag that Help opens.
    void subShowHint(int iMarcType, const QString &strField);
    // Opens the documentation of the last field in the desktop's browser and hides the
    // box; when no browser starts, says so and stays.
    void subOpenFieldHelp();

    int markType() const { return m_intMarcType; }
    QString field() const { return m_strField; }

    QLabel *lblFieldName = nullptr;
    QToolBar *tbStandard = nullptr;
    QTreeWidget *lsvFieldInfo = nullptr;
    QAction *actHelp = nullptr;
    QAction *actClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    frmBMHint();
    bool keyDown(QKeyEvent *event);

    int m_intMarcType = 0;
    QString m_strField;
    WindowKeys *m_keys = nullptr;
    static QPointer<frmBMHint> s_instance;
};

// The worksheet's F1: hides a visible box, else shows it and fills it for the field.
void LIB_ToggleFieldHint(int kind, const QString &tag);
// The worksheet's caret moved to another field: refills the box only while it is visible.
void LIB_FollowFieldHint(int kind, const QString &tag);
