#pragma once
// The light print preview: a caller copies one of its grids into the hidden buffer grid,
// may set the header and footer captions, and calls PrintAll or PrintSel, which fit the
// grid to the page width, build the document and show it modally.

#include "platform/FlexGrid.h"
#include "platform/PrintEngine.h"

#include <QDialog>

class QLabel;
class PrintPreview;
class QToolButton;
class SpdGrid;

// the grid's rows as "|"-joined lines (header and hidden rows and columns included),
// appended to the file in GBK or UTF-16; false when the file cannot be written
bool appendGridText(const FlexGrid &grid, const QString &path, bool gbk);
// columns 0..2 of a MARC display grid into a work list: "_" for blanks in the indicators,
// "$" for the subfield mark and, unless bmMode is 1, each later subfield on a line of its own
void formatWorkListCells(FlexGrid &grid, QChar subfieldMark, int bmMode);

class frmNewPrint : public QDialog
{
    Q_OBJECT
public:
    explicit frmNewPrint(QWidget *parent = nullptr);
    ~frmNewPrint() override;

    FlexGrid *vsfBuf() const { return m_buf; }
    QLabel *lblHeader() const { return m_header; }
    QLabel *lblFooter() const { return m_footer; }
    PrintEngine &vsp() { return m_engine; }
    QToolButton *picBtn() const { return m_setupButton; }
    QToolButton *picBtn2() const { return m_exportButton; }
    PrintPreview *preview() const { return m_preview; }

    void Spd702Flex(SpdGrid &spdSrc, int iOrder);
    void Flex2Flex(const FlexGrid &vsfSrc, int iGroup);
    void FormatWorkList(int iBM_Mode);
    // each shows the window modally and returns when it is closed
    void PrintAll(
        const QString &strHead, const QString &strFoot, const QString &strDocName, const QString &strAbtMsg);
    void PrintSel(int Row1, int Col1, int Row2, int Col2, const QString &strHead, const QString &strFoot,
        const QString &strDocName, const QString &strAbtMsg);
    // what PrintAll and PrintSel do before showing the window
    void prepareAll(const QString &strHead, const QString &strFoot, const QString &strDocName);
    void prepareSel(int Row1, int Col1, int Row2, int Col2, const QString &strHead, const QString &strFoot,
        const QString &strDocName);

    void subFitGridToPage();
    void subRenderDoc();
    // the export with a chosen file and encoding, as the export button runs it after its dialog
    bool exportText(const QString &path, bool gbk);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void renderFor(const QString &strHead, const QString &strFoot, const QString &strDocName);
    void printerSettings();
    void exportFile();

    FlexGrid *m_buf;
    QLabel *m_header, *m_footer;
    PrintEngine m_engine;
    PrintPreview *m_preview;
    QToolButton *m_setupButton, *m_exportButton;
    QString m_head, m_foot;
    int m_gridWidth = 0; // twips, before the last fitting
};
