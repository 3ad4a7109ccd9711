#pragma once
// The tabular import window: a stored format, a table file read through it, its rows
// previewed as the MARC records they become, and the conversion into a catalogue.

#include "import/CatalogueImport.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class RecordTextView;
class QPushButton;
class QToolButton;
class QGroupBox;
class SpdGrid;

class frmCataMarcTrans : public QWidget
{
    Q_OBJECT
public:
    explicit frmCataMarcTrans(QWidget *parent = nullptr);
    ~frmCataMarcTrans() override;

    // Opens the file through the chosen format; false (message shown) when it cannot be read.
    bool subOpenFile(const QString &path);
    // 0 first, 1 previous, 2 next, 3 last, 4 the row numbered index (from 1).
    void subShowExtInfo(int callMode, qint64 index = 0);
    // The rows of the open file (the heading row left out).
    qint64 recordCount() const;

    QComboBox *cmbFormat() const { return m_format; }
    QLineEdit *txtMarcType() const { return m_marcType; }
    QLineEdit *txtFileFormat() const { return m_fileFormat; }
    SpdGrid *spdFormatDetail() const { return m_detail; }
    QPushButton *cmdFileChoose() const { return m_choose; }
    RecordTextView *txtMarc() const { return m_text; }
    QLineEdit *txtIndex() const { return m_index; }
    QLabel *lblCount() const { return m_count; }
    QToolButton *cmdFirst() const { return m_nav[0]; }
    QToolButton *cmdPrev() const { return m_nav[1]; }
    QToolButton *cmdNext() const { return m_nav[2]; }
    QToolButton *cmdLast() const { return m_nav[3]; }
    QPushButton *cmdConvert() const { return m_convert; }
    QPushButton *cmdCancel() const { return m_cancel; }

private:
    void Form_Load();
    void subShowFormat(const QString &name);
    void cmdFileChoose_Click();
    void cmdConvert_Click();
    void indexEntered();

    ImportFormat m_format_;
    std::unique_ptr<TableReader> m_source;
    qint64 m_row = 0; // shown row, from 1

    QComboBox *m_format;
    QLineEdit *m_marcType, *m_fileFormat, *m_index;
    SpdGrid *m_detail;
    QGroupBox *m_formatFrame, *m_previewFrame;
    QPushButton *m_choose, *m_convert, *m_cancel;
    RecordTextView *m_text;
    QLabel *m_count;
    QToolButton *m_nav[4];
};
