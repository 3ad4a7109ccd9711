#pragma once
// Helpers every window shares: centring, unloading, per-user control state, the user
// font, the one-cell editing grid, the key filter of typed dates and column fitting.

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <memory>

class OneCellBox;
class QSettings;
class SpdGrid;
class QLineEdit;
class QWidget;

extern QString g_strFontName;
extern QString g_strFontSize;
extern bool g_blnFontBold;
extern int g_intIdxKeyWidth; // index key width, the edit length of the one-cell grid

// The per-user settings store under the program's title, or under the title followed by
// a suffix ("ORDER" for the order workspace's own).
std::unique_ptr<QSettings> LIB_UserSettings(const QString &rootSuffix = QString());

// Top left corner, in pixels, for a window of windowPx on a screen of screenPx.
QPoint LIB_CenterPos(QSize screenPx, QSize windowPx, int mode);
void LIB_CenterForm(QWidget *form, int mode);

// Closes and deletes the window and clears the reference.
template <typename T> void LIB_UnloadForm(T *&form);
template <typename T> void LIB_UnloadForm(QPointer<T> &form);
void LIB_UnloadWidget(QWidget *form);

void LIB_SaveFormState(QWidget *control);
void LIB_LoadFormState(QWidget *control);

void LIB_SetFont(QWidget *control);

// The one-cell entry: the user's font (size 12 for the second form), text at the top
// left, at most g_intIdxKeyWidth characters.
void LIB_InitFlexGrid(OneCellBox *grid);
void LIB_InitFlexGrid2(OneCellBox *grid);
QString LIB_GetGridCell(const OneCellBox *grid);
void LIB_SetGridCell(OneCellBox *grid, const QString &text);

// The key filter on its plain inputs: the box's text and the cursor position (from 0;
// the start of the selection when text is selected). Returns the key code to accept, or 0.
int LIB_DateKeyPressOn(const QString &text, int cursor, int keyAscii, const QString &mask);
int LIB_DateKeyPress(QLineEdit *box, int keyAscii, const QString &mask);

// Fits columns first..last of a spreadsheet grid (column 0 the row headers, 1.. the data
// columns; last 0 means every column) to their widest text, with the grid's drawing off.
void LIB_GridColAdjust(SpdGrid *grid, int firstCol, int lastCol);
// Makes the row the grid's active and only selected row.
void LIB_PickGridRow(SpdGrid *grid, int row);
// A box that takes only a few characters says how many in its tool tip ("最多 3 个字符"),
// so that a code cut short by the box is no surprise; a longer limit says nothing.
void LIB_SetLengthTip(QLineEdit *box, int maxLength);

// The family of the CJK font that Chinese captions are drawn with.
QString LIB_CjkFontFamily();
// Makes the CJK font the program's default font, keeping its size; the first window calls it.
void LIB_UseCjkFont();

// For the length of a long run that lets other events run: only the run's window takes
// input (its abort button above all), shown application-modal, so that no other window's
// command or save lands in the run and its transaction. A run without a window of its own
// holds all input of the program instead (a message box it shows still takes its answer).
// At the end the window gets its modality back and the window that was active before is
// active again.
class ModalRun : private QObject
{
public:
    explicit ModalRun(QWidget *runWindow = nullptr);
    ~ModalRun() override;
    ModalRun(const ModalRun &) = delete;
    ModalRun &operator=(const ModalRun &) = delete;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> m_window, m_active, m_focus;
    Qt::WindowModality m_modality = Qt::NonModal;
    bool m_changed = false, m_wasVisible = false;
};

// A label used as a link: drawn in the link colour, emits clicked on a left click.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);
    static QColor linkColour();
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The program's look for a window, given as a style sheet once started.
class WindowTheme : public QObject
{
    Q_OBJECT
public:
    explicit WindowTheme(QWidget *window);
    void Start();
    static QString styleSheet();

private:
    QWidget *m_window;
};

template <typename T> void LIB_UnloadForm(T *&form)
{
    LIB_UnloadWidget(form);
    form = nullptr;
}

template <typename T> void LIB_UnloadForm(QPointer<T> &form)
{
    LIB_UnloadWidget(form.data());
    form = nullptr;
}
