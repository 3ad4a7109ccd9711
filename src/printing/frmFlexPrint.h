#pragma once
// The print workbench: the shared print table loaded into a grid on a white page between
// page texts, shaped through the grid's pop-up menus, previewed, printed and saved as a
// print profile per list. Set m_strApp and m_iSimplePrint before the first use of a
// control, which loads the window.

#include "platform/FlexGrid.h"
#include "platform/PrintEngine.h"
#include "platform/TableExport.h"
#include "printing/PrintDocument.h"

#include <QDialog>
#include <QPointer>

#include <optional>

#include <vector>

class QLabel;
class QMenu;
class QAction;
class QMenuBar;
class QLineEdit;
class PrintPreview;
class QScrollBar;
class frmFlexPrtStyle;
class frmFlexPrtCustom;

class frmFlexPrint : public QDialog
{
    Q_OBJECT
public:
    explicit frmFlexPrint(QWidget *parent = nullptr);
    ~frmFlexPrint() override;

    // the one window every list prints through; a closed one is made anew
    static frmFlexPrint *instance();

    QString m_strApp;
    int m_iSimplePrint = 0;
    int m_iAddOrder = 0;

    // each loads the window on first use
    QLabel *lblInfo(int index);
    FlexGrid *grdOrder();
    PrintEngine &vpOrder();

    void initRawGrid(FlexGrid &grid);
    void initRawGridTransPos(FlexGrid &grid);
    void ProperSize();
    // The list across one page's width: the page turned to landscape when the columns at
    // their natural widths pass the portrait page's printable width, then the columns fitted
    // to the printable width.
    void fitPageWidth();
    void CustomPrint();
    void saveProfile();
    void layoutPage();

    // the page texts as the print document takes them
    std::vector<PageText> pageTexts() const;
    void setPageTexts(const std::vector<PageText> &texts);
    QRect gridRectTwips() const;
    void makeDoc();
    bool printToPdf(const QString &path);
    bool designView() const { return m_blnDesignView; }
    void togglePreview();
    PrintPreview *preview() const { return m_preview; }

    // the menus, for what a user reaches by them
    QMenu *menuGrid() const { return m_menuGrid; }
    QMenu *menuDisplay() const { return m_menuDisplay; }
    QMenu *menuInsert() const { return m_menuInsert; }
    QMenu *menuLabel() const { return m_menuLabel; }
    QWidget *Frame1() const { return m_frame; }
    int pageTextCount() const { return int(m_info.size()); }
    QMenuBar *menuBar() const { return m_menuBar; }
    int curCol() const { return m_iCurCol; }
    // the grid style dialog, made on first use and kept while the window is open
    frmFlexPrtStyle *styleDialog();
    frmFlexPrtCustom *customDialog();
    // the output-items dialog over the grid
    void editOutputItems();

    // the profile's three files for a list name; empty when the name cannot name a file
    static QString profileLayoutPath(const QString &app);
    static QString profileSetupPath(const QString &app);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

    enum class ExportKind { Text, Database, Excel, Html, Xml };
    void exportToFile(ExportKind kind);

private:
    // false, the list unchanged, when a file of the profile is missing or damaged
    bool applyProfile();
    // the profile's three files written whole or none of them; empty text, or the reason
    QString writeProfile();
    // GBK, or UTF-8 when the list holds characters GBK lacks and the user takes it; none:
    // the user cancelled
    std::optional<tableexport::TextEncoding> askTextEncoding(const QStringList &texts);
    QString chooseExportFile(const QString &title, const QString &filter, const QString &suffix);
    void ensureLoaded();
    void load();
    // the document rebuilt after a set-up change, and the preview when it shows it
    void rebuildDoc();
    // the document let go after printing, unless the preview shows it
    void discardDoc();
    void buildMenus();
    void wireGrid();
    void gridMouseDown(Qt::MouseButton button, QPoint pos);
    void showGridMenu(int row, int col, QPoint global);
    void showInsertBox(const QString &text, const QFont &font, const QRect &rect);
    void commitInsertBox();
    QLabel *currentBox() const;
    void chooseBoxFont();
    void toggleBoxHidden();
    void chooseBoxColor();
    void deleteBox();
    void deleteFixedBox();
    void cutColumn();
    void newMarcColumn();
    void editMarcColumn();
    void reinsertColumn(QAction *item);
    // the items of menuInsert are menuNewCol_0, menuNewCol_1, ... in their order
    void numberInsertItems();
    void chooseFont();
    void showStyle(int mode);
    void reload(bool transposed);
    void unload();

    bool m_loaded = false;
    bool m_blnDesignView = true;
    bool m_inPress = false;
    int m_iCurCol = 0;
    QVariant m_varMouseRow;
    int m_iLastInfo = 0;
    int m_iFixedInfo = 7;
    int m_iCurInfo = -1;
    int m_iColItems = 0;
    QFont m_fntAdd;

    QMenuBar *m_menuBar = nullptr;
    QWidget *m_area = nullptr; // the window's inner area under the menus
    QWidget *m_frame = nullptr; // Frame1, the page
    FlexGrid *m_grid = nullptr;
    std::vector<QLabel *> m_info;
    PrintPreview *m_preview = nullptr;
    QScrollBar *m_vsb = nullptr, *m_hsb = nullptr;
    QWidget *m_lineScope = nullptr;
    PrintEngine m_engine;
    QMenu *m_menuGrid = nullptr, *m_menuDisplay = nullptr, *m_menuInsert = nullptr, *m_menuLabel = nullptr;
    QAction *m_menuHide = nullptr;
    QLineEdit *m_txtAdd = nullptr;
    int m_iClickX = 0, m_iClickY = 0;
    QAction *m_newMarcCol = nullptr, *m_menuCustom = nullptr;
    QPointer<frmFlexPrtStyle> m_style;
    QPointer<frmFlexPrtCustom> m_custom;
};
