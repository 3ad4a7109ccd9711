#pragma once
// The ISO 2709 import window: a file of MARC records in GBK, UTF-8 or UTF-16 is
// read record by record and previewed one record at a time or as a list of brief
// items. Only where each good record lies in the file is kept, so that a file of any
// size can be browsed. A file whose bytes do not fit the chosen character set is
// warned about when it is read and again before it is converted.

#include "import/IsoFileReader.h"

#include <QVector>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class RecordTextView;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class SpdGrid;

class frmCataMarcMarcTrans : public QWidget
{
    Q_OBJECT
public:
    explicit frmCataMarcMarcTrans(QWidget *parent = nullptr);

    // Written by the import target dialog, read by the conversion.
    QString m_strPublcode, m_strAsordCata, m_strEndDate, m_strRemark, m_strDocTypeCode, m_strCountryCode,
        m_strLangCode, m_strAsordNoPrefix;

    // The conversion run of the records read; the convert button works only once one is set.
    using Conversion = std::function<void(frmCataMarcMarcTrans &)>;
    static void setConversion(Conversion run);

    // Shows a record: 0 first, 1 previous, 2 next, 3 last, 4 the one numbered index (from 1).
    void subShowExtInfo(int callMode, qint64 index = 0);
    // Reads the file again; the number of good records, or -1 when the file cannot be read.
    qint64 intReadMarcFile();
    void subShowMarcList();

    QString fileName() const { return m_strFileName; }
    IsoFileEncoding encoding() const { return m_encoding; }
    qint64 recordCount() const { return m_spans.size(); }
    // Damaged records passed over in the last reading.
    qint64 damagedCount() const { return m_damaged; }
    // The file's bytes do not fit the chosen character set.
    bool charsetMismatch() const { return m_charsetMismatch; }
    // Record i (from 0) of those read, parsed again from the file.
    bool record(qint64 i, MarcRecord &rec);
    bool usMarc() const;

    QRadioButton *optMarcType(int i) const { return m_marc[i]; }
    QLineEdit *txtFileName() const { return m_file; }
    QComboBox *cboCharset() const { return m_charset; }
    QPushButton *cmdSearch() const { return m_search; }
    QCheckBox *chkShowList() const { return m_showList; }
    RecordTextView *txtMarc() const { return m_text; }
    SpdGrid *spdMarc() const { return m_list; }
    QToolButton *cmdFirst() const { return m_nav[0]; }
    QToolButton *cmdPrev() const { return m_nav[1]; }
    QToolButton *cmdNext() const { return m_nav[2]; }
    QToolButton *cmdLast() const { return m_nav[3]; }
    QLineEdit *txtIndex() const { return m_index; }
    QLabel *lblCount() const { return m_count; }
    QProgressBar *pbTime() const { return m_progress; }
    QPushButton *cmdConvert() const { return m_convert; }
    QPushButton *cmdCancel() const { return m_cancel; }

    void cmdSearch_Click();
    // Reads and shows the file chosen in the open dialog, with the encoding of its filter.
    void subOpenFile(const QString &path, IsoFileEncoding encoding);
    void chkShowList_Click();

private:
    void Form_Load();
    void indexEntered();
    void cboCharset_Change();
    void cmdConvert_Click();
    // Checks the file's bytes against the chosen set; false when the user has the file
    // read in the set its bytes are in instead (which reads it).
    bool blnCheckCharset();
    // A damaged record while reading: true reads on, false stops the reading.
    bool blnSkipDamaged(const IsoReadRecord &rec);
    void setEncoding(IsoFileEncoding encoding);
    // "共 n 条", with the damaged records passed over.
    QString countText() const;

    QString m_strFileName;
    IsoFileEncoding m_encoding = IsoFileEncoding::Gbk;
    IsoFileReader m_reader;
    QVector<IsoRecordSpan> m_spans;
    qint64 m_intCurMarc = 0;
    qint64 m_damaged = 0;
    bool m_skipAllDamaged = false; // for the file chosen, until another is
    bool m_charsetMismatch = false;

    QRadioButton *m_marc[2];
    QLineEdit *m_file, *m_index;
    QComboBox *m_charset;
    QPushButton *m_search, *m_convert, *m_cancel;
    QCheckBox *m_showList;
    RecordTextView *m_text;
    SpdGrid *m_list;
    QToolButton *m_nav[4];
    QLabel *m_count;
    QProgressBar *m_progress;
};
