/*
 * Offers a new or an existing database file, the new one preselected. OK passes the choice as a
 * flag to takeDbFile, whose result goes to finishFileStep together with the dialog.
 */
#include "printing/frmExpAccessFile.h"

#include "foundation/WindowHelpers.h"
#include "printing/ExportHandOver.h"

#include <QPushButton>
#include <QRadioButton>

frmExpAccessFile::frmExpAccessFile(QWidget *parent)
    : ExpOptionDialog(QStringLiteral("保存到"), QStringLiteral("optFile"),
        { QStringLiteral("新建数据库文件"), QStringLiteral("现存数据库文件") }, parent)
{
    setObjectName(QStringLiteral("frmExpAccessFile"));
    optFile(0)->setChecked(true);
    connect(cmdOK(), &QPushButton::clicked, this, &frmExpAccessFile::cmdOK_Click);
    LIB_CenterForm(this, 0);
}

void frmExpAccessFile::cmdOK_Click()
{
    finishFileStep(this, takeDbFile(this, optFile(0)->isChecked()));
}
