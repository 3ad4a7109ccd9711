/*
 * Lets the user choose among three kinds of target and stores the result in the shared
 * g_udtExport. Both database choices go through takeDbFile and finishFileStep; the text file is
 * handled here, and the dialog stays open when the user backs out of the save dialog or the
 * overwrite question.
 */
#include "printing/frmExp2File.h"

#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "printing/ExportHandOver.h"

#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

frmExp2File::frmExp2File(QWidget *parent)
    : ExpOptionDialog(QStringLiteral("保存到"), QStringLiteral("optFile"),
        { QStringLiteral("新建数据库文件"), QStringLiteral("现存数据库文件"), QStringLiteral("文本文件") },
        parent)
{
    setObjectName(QStringLiteral("frmExp2File"));
    optFile(0)->setChecked(true);
    connect(cmdOK(), &QPushButton::clicked, this, &frmExp2File::cmdOK_Click);
    LIB_CenterForm(this, 0);
}

void frmExp2File::cmdOK_Click()
{
    if (!optFile(2)->isChecked()) {
        finishFileStep(this, takeDbFile(this, optFile(0)->isChecked()));
        return;
    }
    const QString path = askSaveFileName(this, QStringLiteral("dlgCommonDialog"),
        QStringLiteral("保存结果集到文本文件"), QStringLiteral("文本文件 (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    // 2: Cancel
    if (QFileInfo::exists(path) && LIB_MsgBox(QStringLiteral("WCF011")) == 2)
        return;
    g_udtExport.strFileName = path;
    // A text file has no table, so a name from an earlier export must not linger in the shared
    // record.
    g_udtExport.strTableName.clear();
    accept();
}
