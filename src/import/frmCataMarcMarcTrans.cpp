/*
 * Lets the user choose a MARC file, checks its character set, previews its records and starts the
 * conversion. A chosen file goes through subOpenFile and blnCheckCharset to chkShowList_Click,
 * which has intReadMarcFile scan it and then shows one record or the list. Only the spans of good
 * records are kept; the preview reads each record again through record(), so m_spans, m_encoding
 * and the open m_reader must belong to the same scan. The conversion itself is a function
 * installed with setConversion, which receives the window.
 */
#include "import/frmCataMarcMarcTrans.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "import/IsoFileCharset.h"
#include "marc/BriefItems.h"
#include "platform/MessageBox.h"
#include "platform/RecordTextView.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One function shared by all windows of this class. Being a local static, it is created on first
// use, so it can be installed before a window exists.
frmCataMarcMarcTrans::Conversion &conversion()
{
    static frmCataMarcMarcTrans::Conversion run;
    return run;
}

// The sets in the order of the window's list and of the open dialog's filters.
const IsoFileEncoding kEncodings[] = { IsoFileEncoding::Gbk, IsoFileEncoding::Utf16, IsoFileEncoding::Utf8 };
// The same index stands for the same set in kEncodings, in these filters and in the window's list;
// a set added or moved in one must be added or moved in the others.
const QStringList kEncodingFilters = { QStringLiteral("GBK编码文件 (*)"),
    QStringLiteral("Unicode编码文件 (*)"), QStringLiteral("UTF-8编码文件 (*)") };

int encodingIndex(IsoFileEncoding encoding)
{
    return int(std::find(std::begin(kEncodings), std::end(kEncodings), encoding) - std::begin(kEncodings));
}

} // namespace

void frmCataMarcMarcTrans::setConversion(Conversion run)
{
    conversion() = std::move(run);
}

frmCataMarcMarcTrans::frmCataMarcMarcTrans(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCataMarcMarcTrans"));
    setWindowTitle(QStringLiteral("MARC征订数据转入"));

    m_marc[0] = new QRadioButton(QStringLiteral("CN MARC"), this);
    m_marc[1] = new QRadioButton(QStringLiteral("US MARC"), this);
    m_marc[0]->setObjectName(QStringLiteral("optMarcType0"));
    m_marc[1]->setObjectName(QStringLiteral("optMarcType1"));
    m_marc[0]->setChecked(true);
    m_charset = new QComboBox(this);
    m_charset->setObjectName(QStringLiteral("cboCharset"));
    for (const IsoFileEncoding e : kEncodings)
        m_charset->addItem(strEncodingName(e));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("txtFileName"));
    m_search = new QPushButton(QStringLiteral("选择文件(&F)"), this);
    m_search->setObjectName(QStringLiteral("cmdSearch"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("MARC类型："), this));
    top->addWidget(m_marc[0]);
    top->addWidget(m_marc[1]);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("字符集："), this));
    top->addWidget(m_charset);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("MARC文件："), this));
    top->addWidget(m_file, 1);
    top->addWidget(m_search);

    auto *fraBack = new QGroupBox(QStringLiteral("转入数据预览"), this);
    fraBack->setObjectName(QStringLiteral("fraBack"));
    m_showList = new QCheckBox(QStringLiteral("列表方式显示"), fraBack);
    m_showList->setObjectName(QStringLiteral("chkShowList"));
    m_text = new RecordTextView(fraBack);
    m_text->setObjectName(QStringLiteral("txtMarc"));
    m_list = new SpdGrid(fraBack);
    m_list->setObjectName(QStringLiteral("spdMarc"));
    m_list->setMaxCols(4);
    const char *const headings[] = { "刊名", "ISSN", "出版社", "出版年" };
    for (int c = 1; c <= 4; ++c)
        m_list->setText(c, 0, QString::fromUtf8(headings[c - 1]));
    m_list->setColWidth(1, 30);
    m_list->setColWidth(3, 20);
    m_list->setOperationMode(SpdOpMode::ReadOnly);
    const Qt::ArrowType arrows[] = { Qt::UpArrow, Qt::LeftArrow, Qt::RightArrow, Qt::DownArrow };
    const char *const navNames[] = { "cmdFirst", "cmdPrev", "cmdNext", "cmdLast" };
    const char *const navTips[] = { "第一条", "上一条", "下一条", "最后一条" };
    auto *nav = new QHBoxLayout;
    nav->addWidget(m_showList);
    nav->addStretch();
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = new QToolButton(fraBack);
        m_nav[i]->setObjectName(QString::fromLatin1(navNames[i]));
        m_nav[i]->setArrowType(arrows[i]);
        m_nav[i]->setToolTip(QString::fromUtf8(navTips[i]));
        nav->addWidget(m_nav[i]);
        if (i == 1) {
            m_index = new QLineEdit(fraBack);
            m_index->setObjectName(QStringLiteral("txtIndex"));
            m_index->setMaximumWidth(80);
            // Admits digits and points only, so a minus sign cannot be typed; indexEntered deals
            // with fractions and numbers out of range.
            m_index->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_index));
            nav->addWidget(m_index);
        }
    }
    m_count = new QLabel(fraBack);
    m_count->setObjectName(QStringLiteral("lblCount"));
    nav->addWidget(m_count);
    auto *preview = new QVBoxLayout(fraBack);
    preview->addLayout(nav);
    preview->addWidget(m_text, 1);
    preview->addWidget(m_list, 1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbTime"));
    m_progress->setVisible(false);
    m_convert = new QPushButton(QStringLiteral("转入(&C)"), this);
    m_convert->setObjectName(QStringLiteral("cmdConvert"));
    m_cancel = new QPushButton(QStringLiteral("退出(&E)"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addStretch();
    bottom->addWidget(m_convert);
    bottom->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fraBack, 1);
    layout->addLayout(bottom);
    resize(820, 560);

    connect(m_search, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(m_showList, &QCheckBox::clicked, this, [this] { chkShowList_Click(); });
    // The button's index is the callMode of subShowExtInfo: 0 first, 1 previous, 2 next, 3 last.
    for (int i = 0; i < 4; ++i)
        connect(m_nav[i], &QToolButton::clicked, this, [this, i] { subShowExtInfo(i); });
    connect(m_index, &QLineEdit::returnPressed, this, [this] { indexEntered(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });
    // activated comes only from the user's choice. setEncoding changes the list from code, and a
    // signal sent for that as well would check and read the file a second time.
    connect(m_charset, &QComboBox::activated, this, [this] { cboCharset_Change(); });
    connect(m_convert, &QPushButton::clicked, this, [this] { cmdConvert_Click(); });
    // Runs last, since it sets the state of widgets created above.
    Form_Load();
}

// Returns the window to the state without a file: no spans, no mismatch, and preview controls and
// conversion off. The clearing of m_strFileName also makes cboCharset_Change stop after noting the
// set. The character set and the text of the preview are left alone.
void frmCataMarcMarcTrans::Form_Load()
{
    m_file->setEnabled(false);
    m_convert->setEnabled(false);
    m_strFileName.clear();
    m_list->setVisible(false);
    m_list->setMaxRows(0);
    m_list->setText(0, 0, QString());
    m_text->setVisible(true);
    for (QToolButton *b : m_nav)
        b->setEnabled(false);
    m_index->setEnabled(false);
    m_spans.clear();
    m_damaged = 0;
    m_charsetMismatch = false;
    m_count->clear();
}

bool frmCataMarcMarcTrans::usMarc() const
{
    // The preview does not depend on this choice: the reader takes its record kind from the file's
    // path.
    return m_marc[1]->isChecked();
}

void frmCataMarcMarcTrans::cmdSearch_Click()
{
    // The former file is given up before the dialog opens, so a cancel leaves the window without a
    // file.
    Form_Load();
    m_text->clear();
    QFileDialog dialog(this, QStringLiteral("选择MARC文件"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Each filter shows all files; the one selected when the dialog closes is how the user states
    // the encoding. It starts at the set now in the window's list.
    dialog.setNameFilters(kEncodingFilters);
    dialog.selectNameFilter(kEncodingFilters.value(m_charset->currentIndex()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        Form_Load();
        return;
    }
    const QString path = dialog.selectedFiles().first();
    m_file->setText(QDir::toNativeSeparators(path));
    if (path.trimmed().isEmpty())
        return;
    // A filter that is not found falls back to index 0, GBK.
    const qsizetype filter = kEncodingFilters.indexOf(dialog.selectedNameFilter());
    subOpenFile(path, kEncodings[filter < 0 ? 0 : filter]);
}

// The path is shown with native separators but kept as given for reading. The answer to skip all
// damaged records belongs to one file and ends here. The encoding must be set before the check,
// which compares the bytes with m_encoding.
void frmCataMarcMarcTrans::subOpenFile(const QString &path, IsoFileEncoding encoding)
{
    m_file->setText(QDir::toNativeSeparators(path));
    m_strFileName = path;
    m_skipAllDamaged = false;
    setEncoding(encoding);
    if (blnCheckCharset())
        chkShowList_Click();
}

void frmCataMarcMarcTrans::setEncoding(IsoFileEncoding encoding)
{
    m_encoding = encoding;
    // Keeps the list in step with m_encoding, for instance after the user agreed to the suggested
    // set.
    m_charset->setCurrentIndex(encodingIndex(encoding));
}

void frmCataMarcMarcTrans::cboCharset_Change()
{
    // The list gives -1 when nothing is selected; that is taken as the first set. Without a file
    // the choice is only remembered, and cmdSearch_Click preselects its filter from it.
    m_encoding = kEncodings[std::max(0, m_charset->currentIndex())];
    if (m_strFileName.trimmed().isEmpty())
        return;
    m_skipAllDamaged = false;
    if (blnCheckCharset())
        chkShowList_Click();
}

// True means that the caller still has to read the file. False means that the user accepted the
// suggested set and the file was already read in it here, so reading again would repeat the scan
// and its questions.
bool frmCataMarcMarcTrans::blnCheckCharset()
{
    m_charsetMismatch = false;
    IsoCharsetFacts facts;
    QString error;
    // a file that cannot be read is reported by the reading
    if (!blnReadCharsetFacts(m_strFileName, facts, &error))
        return true;
    const IsoCharsetFit fit = charsetFitOf(facts, m_encoding);
    if (fit.fits)
        return true;
    const QString text = strCharsetWarning(m_strFileName, m_encoding, fit);
    if (fit.likely) {
        if (platform::showMessageBox(platform::MsgIcon::Question, text, windowTitle(),
                platform::MsgButtons::YesNo, platform::MsgButton::Yes)
            == platform::MsgButton::Yes) {
            setEncoding(*fit.likely);
            chkShowList_Click();
            return false;
        }
    } else {
        platform::showMessageBox(platform::MsgIcon::Warning, text, windowTitle());
    }
    // Reached when the suggestion was declined or there was none. The file is still previewed in
    // the chosen set, and the flag makes cmdConvert_Click ask again.
    m_charsetMismatch = true;
    return true;
}

void frmCataMarcMarcTrans::cmdConvert_Click()
{
    // The preselected answer is No, so pressing Enter does not import garbled text. Any answer but
    // Yes leaves the window open.
    if (m_charsetMismatch
        && platform::showMessageBox(platform::MsgIcon::Question,
               QStringLiteral(
                   "文件“%1”的字节与所选的字符集 %2 不符，转入的记录中文字将是乱码。\n仍要转入吗？")
                   .arg(QFileInfo(m_strFileName).fileName(), strEncodingName(m_encoding)),
               windowTitle(), platform::MsgButtons::YesNo, platform::MsgButton::No)
            != platform::MsgButton::Yes)
        return;
    // The conversion gets the window by reference and can read its file and records, so the window
    // is closed only after it has returned.
    if (conversion())
        conversion()(*this);
    close();
}

// True to read on, false to stop. Yes also sets m_skipAllDamaged, which holds for later scans too,
// such as a switch between list and single view, until a file is opened or the set is changed.
bool frmCataMarcMarcTrans::blnSkipDamaged(const IsoReadRecord &rec)
{
    const QString text
        = QStringLiteral("第 %1 条记录格式错误，不能读入：%2。\n以后格式错误的记录都跳过、不再询问吗？\n"
                         "是：都跳过；否：只跳过这一条；取消：不再读下去。")
              .arg(rec.number)
              .arg(rec.problem);
    switch (platform::showMessageBox(platform::MsgIcon::Question, text, windowTitle(),
        platform::MsgButtons::YesNoCancel, platform::MsgButton::Cancel)) {
    case platform::MsgButton::Yes:
        m_skipAllDamaged = true;
        return true;
    case platform::MsgButton::No:
        return true;
    default:
        return false;
    }
}

QString frmCataMarcMarcTrans::countText() const
{
    QString text = QStringLiteral("共 %1 条").arg(m_spans.size());
    if (m_damaged > 0)
        text += QStringLiteral("，跳过损坏的记录 %1 条").arg(m_damaged);
    return text;
}

// Scans the whole file and returns the number of good records, or -1 after an error that was
// already shown. If the user stops at a damaged record, the records found before it remain and are
// counted.
qint64 frmCataMarcMarcTrans::intReadMarcFile()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_spans.clear();
    m_damaged = 0;
    QString error;
    if (!m_reader.open(m_strFileName, m_encoding, &error)) {
        QApplication::restoreOverrideCursor();
        LIB_SetRunError(53, error);
        LIB_ShowError();
        return -1;
    }
    // Set before the first next(), because parsing depends on it; the later calls of recordAt()
    // use the same value.
    m_reader.marcType = chrIsoFileMarcType(m_strFileName);
    IsoReadRecord rec;
    while (m_reader.next(rec)) {
        if (rec.good) {
            m_spans.append(rec.span);
            continue;
        }
        ++m_damaged;
        if (m_skipAllDamaged)
            continue;
        // The wait cursor is lifted while the question is open and set again afterwards, so that
        // each override is matched by one restore, also when the loop is left.
        QApplication::restoreOverrideCursor();
        const bool readOn = blnSkipDamaged(rec);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!readOn)
            break;
    }
    QApplication::restoreOverrideCursor();
    if (!m_reader.error().isEmpty()) {
        LIB_SetRunError(57, m_reader.error());
        LIB_ShowError();
        return -1;
    }
    m_count->setText(countText());
    return m_spans.size();
}

// Takes an index from 0 and reads the record from the file again. False for an index out of range
// or a record that cannot be read; the reason is dropped.
bool frmCataMarcMarcTrans::record(qint64 i, MarcRecord &rec)
{
    QString problem;
    return i >= 0 && i < m_spans.size() && m_reader.recordAt(m_spans[i], rec, &problem);
}

void frmCataMarcMarcTrans::chkShowList_Click()
{
    const bool listWanted = m_showList->isChecked();
    // The file is scanned again on each switch of the view too, which renews the spans and the
    // count of damaged records.
    const qint64 n = intReadMarcFile();
    // Conversion needs at least one good record and an installed function; the tooltip says so
    // when the function is absent.
    m_convert->setEnabled(n > 0 && conversion());
    m_convert->setToolTip(conversion() ? QString() : kFeatureNotBuilt);
    if (n <= 0) {
        // nothing to preview nor to convert, and the window says why
        m_list->setVisible(false);
        m_list->setMaxRows(0);
        m_text->setVisible(true);
        for (QToolButton *b : m_nav)
            b->setEnabled(false);
        m_index->setEnabled(false);
        m_index->clear();
        // After an error the message was already shown, so the preview is merely emptied. With 0
        // records the text tells an empty file from one whose records were all damaged.
        if (n < 0)
            m_text->clear();
        else if (m_damaged == 0)
            m_text->setPlainText(
                QStringLiteral("文件“%1”中没有记录。").arg(QFileInfo(m_strFileName).fileName()));
        else
            m_text->setPlainText(QStringLiteral("文件“%1”中没有可以读入的记录：%2 条记录已损坏。")
                                     .arg(QFileInfo(m_strFileName).fileName())
                                     .arg(m_damaged));
        return;
    }
    if (listWanted) {
        subShowMarcList();
        m_list->setVisible(true);
        m_text->setVisible(false);
        for (QToolButton *b : m_nav)
            b->setEnabled(false);
        m_index->setEnabled(false);
    } else {
        // Shows the first record and sets the previous and next buttons by position; the first and
        // last buttons are enabled below, since they work from anywhere.
        subShowExtInfo(0);
        m_list->setVisible(false);
        m_text->setVisible(true);
        m_nav[0]->setEnabled(true);
        m_nav[3]->setEnabled(true);
        m_index->setEnabled(true);
    }
}

// callMode 0 to 3 come from the buttons and 4 goes to index, which counts from 1 and is used by
// that mode alone. m_intCurMarc counts from 0: with 5 records, mode 3 sets 4 and the field shows
// 5.
void frmCataMarcMarcTrans::subShowExtInfo(int callMode, qint64 index)
{
    const qint64 count = m_spans.size();
    m_count->setText(countText());
    switch (callMode) {
    case 0:
        m_intCurMarc = 0;
        break;
    case 1:
        --m_intCurMarc;
        break;
    case 2:
        ++m_intCurMarc;
        break;
    case 3:
        m_intCurMarc = count - 1;
        break;
    case 4:
        m_intCurMarc = index - 1;
        break;
    default:
        break;
    }
    m_index->setText(QString::number(m_intCurMarc + 1));
    MarcRecord rec;
    // When the record cannot be shown, the former text and the state of the buttons stay.
    if (m_intCurMarc < 0 || m_intCurMarc >= count || !record(m_intCurMarc, rec))
        return;
    m_text->setRecordText(strMarcDisplayText(rec, g_intSubIdRep));
    // Previous is off at the first record and next at the last; with a single record both are off.
    m_nav[1]->setEnabled(m_intCurMarc != 0);
    m_nav[2]->setEnabled(m_intCurMarc + 1 != count);
}

void frmCataMarcMarcTrans::subShowMarcList()
{
    if (m_strFileName.trimmed().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Drawing is held back until all rows are filled and must be switched on again at the end.
    m_list->setRedraw(false);
    const qint64 count = m_spans.size();
    m_list->setMaxRows(0);
    m_list->setMaxRows(int(count));
    m_list->setText(0, 0, QString::number(count));
    for (qint64 i = 0; i < count; ++i) {
        MarcRecord rec;
        // An unreadable record leaves its row blank instead of closing the gap, so row i + 1 still
        // belongs to span i. Row 0 holds the headings.
        if (!record(i, rec))
            continue;
        const int row = int(i) + 1;
        // The items 0, 2, 3 and 8 must stay in the order of the headings set in the constructor:
        // title, ISSN, publisher, year.
        m_list->setText(1, row, strGetBriefItem(rec, 0));
        m_list->setText(2, row, strGetBriefItem(rec, 2));
        m_list->setText(3, row, strGetBriefItem(rec, 3));
        m_list->setText(4, row, strGetBriefItem(rec, 8));
    }
    m_list->setRedraw(true);
    QApplication::restoreOverrideCursor();
}

void frmCataMarcMarcTrans::indexEntered()
{
    const qint64 count = m_spans.size();
    // The fraction is cut off: "2.7" gives 2. Empty text, "0.5" and text that is no number, such
    // as "1.2.3", give 0 and lead to record 1; with 5 records, 9 leads to record 5.
    qint64 n = qint64(m_index->text().toDouble());
    if (n == 0) {
        n = 1;
        m_index->setText(QStringLiteral("1"));
    } else if (n > count) {
        n = count;
        m_index->setText(QString::number(count));
    }
    subShowExtInfo(4, n);
}
