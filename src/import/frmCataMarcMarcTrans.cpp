#include "import/frmCataMarcMarcTrans.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "marc/BriefItems.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

frmCataMarcMarcTrans::Conversion &conversion()
{
    static frmCataMarcMarcTrans::Conversion run;
    return run;
}

const QStringList kEncodingFilters = { QStringLiteral("GBK编码文件 (*)"),
    QStringLiteral("Unicode编码文件 (*)"), QStringLiteral("UTF-8编码文件 (*)") };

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
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("txtFileName"));
    m_search = new QPushButton(QStringLiteral("选择文件(&F)"), this);
    m_search->setObjectName(QStringLiteral("cmdSearch"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("MARC类型："), this));
    top->addWidget(m_marc[0]);
    top->addWidget(m_marc[1]);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("MARC文件："), this));
    top->addWidget(m_file, 1);
    top->addWidget(m_search);

    auto *fraBack = new QGroupBox(QStringLiteral("转入数据预览"), this);
    fraBack->setObjectName(QStringLiteral("fraBack"));
    m_showList = new QCheckBox(QStringLiteral("列表方式显示"), fraBack);
    m_showList->setObjectName(QStringLiteral("chkShowList"));
    m_text = new QPlainTextEdit(fraBack);
    m_text->setObjectName(QStringLiteral("txtMarc"));
    m_text->setReadOnly(true);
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
    for (int i = 0; i < 4; ++i)
        connect(m_nav[i], &QToolButton::clicked, this, [this, i] { subShowExtInfo(i); });
    connect(m_index, &QLineEdit::returnPressed, this, [this] { indexEntered(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });
    connect(m_convert, &QPushButton::clicked, this, [this] {
        if (conversion())
            conversion()(*this);
        close();
    });
    Form_Load();
}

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
    m_count->clear();
}

bool frmCataMarcMarcTrans::usMarc() const
{
    return m_marc[1]->isChecked();
}

void frmCataMarcMarcTrans::cmdSearch_Click()
{
    Form_Load();
    m_text->clear();
    QFileDialog dialog(this, QStringLiteral("选择MARC文件"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(kEncodingFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        Form_Load();
        return;
    }
    const QString path = dialog.selectedFiles().first();
    m_file->setText(QDir::toNativeSeparators(path));
    if (path.trimmed().isEmpty())
        return;
    const int filter = int(kEncodingFilters.indexOf(dialog.selectedNameFilter()));
    subOpenFile(path,
        filter == 1       ? IsoFileEncoding::Utf16
            : filter == 2 ? IsoFileEncoding::Utf8
                          : IsoFileEncoding::Gbk);
}

void frmCataMarcMarcTrans::subOpenFile(const QString &path, IsoFileEncoding encoding)
{
    m_file->setText(QDir::toNativeSeparators(path));
    m_encoding = encoding;
    m_strFileName = path;
    m_convert->setEnabled(bool(conversion()));
    if (!conversion())
        m_convert->setToolTip(kFeatureNotBuilt);
    chkShowList_Click();
}

qint64 frmCataMarcMarcTrans::intReadMarcFile()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_spans.clear();
    QString error;
    if (!m_reader.open(m_strFileName, m_encoding, &error)) {
        QApplication::restoreOverrideCursor();
        LIB_SetRunError(53, error);
        LIB_ShowError();
        return -1;
    }
    m_reader.marcType = chrIsoFileMarcType(m_strFileName);
    IsoReadRecord rec;
    while (m_reader.next(rec)) {
        if (rec.good) {
            m_spans.append(rec.span);
            continue;
        }
        QApplication::restoreOverrideCursor();
        const int answer = LIB_MsgBox(QStringLiteral("QBM003"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (answer != 1)
            break;
    }
    QApplication::restoreOverrideCursor();
    if (!m_reader.error().isEmpty()) {
        LIB_SetRunError(57, m_reader.error());
        LIB_ShowError();
        return -1;
    }
    m_count->setText(QStringLiteral("共 %1 条").arg(m_spans.size()));
    return m_spans.size();
}

bool frmCataMarcMarcTrans::record(qint64 i, MarcRecord &rec)
{
    QString problem;
    return i >= 0 && i < m_spans.size() && m_reader.recordAt(m_spans[i], rec, &problem);
}

void frmCataMarcMarcTrans::chkShowList_Click()
{
    const bool listWanted = m_showList->isChecked();
    if (intReadMarcFile() <= 0)
        return;
    if (listWanted) {
        subShowMarcList();
        m_list->setVisible(true);
        m_text->setVisible(false);
        for (QToolButton *b : m_nav)
            b->setEnabled(false);
        m_index->setEnabled(false);
    } else {
        subShowExtInfo(0);
        m_list->setVisible(false);
        m_text->setVisible(true);
        m_nav[0]->setEnabled(true);
        m_nav[3]->setEnabled(true);
        m_index->setEnabled(true);
    }
}

void frmCataMarcMarcTrans::subShowExtInfo(int callMode, qint64 index)
{
    const qint64 count = m_spans.size();
    m_count->setText(QStringLiteral("共 %1 条").arg(count));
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
    if (m_intCurMarc < 0 || m_intCurMarc >= count || !record(m_intCurMarc, rec))
        return;
    m_text->setPlainText(strMarcDisplayText(rec, g_intSubIdRep));
    m_nav[1]->setEnabled(m_intCurMarc != 0);
    m_nav[2]->setEnabled(m_intCurMarc + 1 != count);
}

void frmCataMarcMarcTrans::subShowMarcList()
{
    if (m_strFileName.trimmed().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list->setRedraw(false);
    const qint64 count = m_spans.size();
    m_list->setMaxRows(0);
    m_list->setMaxRows(int(count));
    m_list->setText(0, 0, QString::number(count));
    for (qint64 i = 0; i < count; ++i) {
        MarcRecord rec;
        if (!record(i, rec))
            continue;
        const int row = int(i) + 1;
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
