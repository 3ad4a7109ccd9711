/*
 * Shows the sections in a grid and runs new, change and delete on them. The constructor builds the
 * window and fills the grid at once, so the caller has no load to call. The buttons work on the
 * code in the active row, which goes to the edit dialog or to the delete, and the grid is read
 * again from the database afterwards.
 */
#include "storage/frmSection.h"

#include "foundation/ErrorReport.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"
#include "storage/PropSectionData.h"
#include "storage/SectionGrid.h"
#include "storage/frmSectionEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidthTwips = 10020, kHeightTwips = 6000;

} // namespace

frmSection::frmSection(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSection"));
    setWindowTitle(QStringLiteral("财产帐区间设置"));
    // Closing frees the window, so whoever keeps a pointer to it must notice that it is gone.
    setAttribute(Qt::WA_DeleteOnClose);
    spdSection = new SpdGrid(this);
    spdSection->setObjectName(QStringLiteral("spdSection"));
    LIB_InitSectionGrid(spdSection);
    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdNew = button("cmdNew", "新增(&N)");
    cmdUpdate = button("cmdUpdate", "修改(&U)");
    cmdDelete = button("cmdDelete", "删除(&D)");
    cmdExit = button("cmdExit", "退出(&Q)");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : { cmdNew, cmdUpdate, cmdDelete, cmdExit })
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spdSection, 1);
    layout->addLayout(buttons);

    connect(cmdNew, &QPushButton::clicked, this, [this] { openEditor(1); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { openEditor(0); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    intLoadList();
}

int frmSection::intLoadList()
{
    resize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    QVector<SectionRow> rows;
    const int status = intLoadSectionRows(rows);
    if (status != 0) {
        LIB_ShowError();
        // An empty list after a failed read also disables change and delete below.
        rows.clear();
    }
    LIB_FillSectionGrid(spdSection, rows);
    cmdUpdate->setEnabled(!rows.isEmpty());
    cmdDelete->setEnabled(!rows.isEmpty());
    return status;
}

QString frmSection::strActiveCode() const
{
    // Data rows count from 1: with three rows, an active row of 0 or 4 gives an empty code, which
    // callers take as nothing selected.
    const int row = spdSection->activeRow();
    return row >= 1 && row <= spdSection->maxRows() ? spdSection->text(kSecColCode, row) : QString();
}

void frmSection::openEditor(int operType)
{
    frmSectionEdit dialog(this);
    dialog.m_iOperType = operType;
    dialog.m_strListCode = strActiveCode();
    if (operType == 0 && dialog.m_strListCode.isEmpty())
        return;
    if (dialog.intLoad() != 0)
        return;
    dialog.exec();
    // intLoad resets g_blnOK and the dialog sets it as soon as OK is pressed, so the list is also
    // read again when a refused OK was followed by a cancel.
    if (g_blnOK)
        intLoadList();
}

void frmSection::cmdDelete_Click()
{
    const QString code = strActiveCode();
    if (code.isEmpty())
        return;
    // An answer of 2 leaves the section in place.
    if (LIB_MsgBox(QStringLiteral("QCM003")) == 2)
        return;
    if (intDeleteSection(code) != 0) {
        LIB_ShowError();
        return;
    }
    intLoadList();
}
