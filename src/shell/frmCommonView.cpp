/*
 * Shows the licence text from the program folder in a read-only dialog with a print button.
 * showAgreement creates the dialog, loads the file and runs it modally only if the load succeeded.
 * Printing hands the text box to subPrintText, and failures of either kind become message boxes.
 */
#include "shell/frmCommonView.h"

#include "foundation/LibEnv.h"
#include "foundation/frmQKLogo.h"
#include "platform/MessageBox.h"
#include "shell/TextPrint.h"
#include "shell/frmLastUpdating.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

QString agreementFilePath()
{
    // The parts are joined without a separator, so the program folder has to end with one.
    return LIB_ProgramFolder() + QStringLiteral("license.txt");
}

// On failure only the message is set and the text is left as it was. A missing file and an
// unreadable one get different messages, the second with the system's reason.
bool readTextFile(const QString &path, QString &text, QString &message)
{
    QFile f(path);
    if (!f.exists()) {
        message = QStringLiteral("找不到文件：") + path;
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("无法读取文件：") + path + QStringLiteral("\n") + f.errorString();
        return false;
    }
    text = QString::fromUtf8(f.readAll());
    return true;
}

frmCommonView::frmCommonView(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCommonView"));
    setWindowTitle(QStringLiteral("Telmos 最终用户许可协议"));
    resize(640, 480);
    rtxtLicense = new QTextEdit(this);
    rtxtLicense->setObjectName(QStringLiteral("rtxtLicense"));
    rtxtLicense->setReadOnly(true);
    rtxtLicense->setAcceptRichText(false);
    cmdOk = new QPushButton(QStringLiteral("确定"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // As the default button it answers the Enter key, which closes the dialog.
    cmdOk->setDefault(true);
    cmdPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rtxtLicense);
    layout->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCommonView::cmdPrint_Click);
}

bool frmCommonView::Form_Load()
{
    QString text, message;
    if (!readTextFile(agreementFilePath(), text, message)) {
        platform::showMessageBox(platform::MsgIcon::Warning, message, windowTitle());
        return false;
    }
    // Set as plain text, so markup characters in the file appear as written.
    rtxtLicense->setPlainText(text);
    return true;
}

void frmCommonView::SetViewText(const QString &text)
{
    if (!text.isEmpty())
        rtxtLicense->setPlainText(text);
}

// The margins of 1400 twips are a little under an inch (1400 / 1440 = 0.97). The window title
// serves as the page header, and the empty footer prints nothing.
void frmCommonView::cmdPrint_Click()
{
    // A printer that cannot start is reported; the viewer stays open.
    if (!subPrintText(rtxtLicense, 1400, 1400, 1400, 1400, windowTitle(), QString(), printerForTests))
        platform::showMessageBox(
            platform::MsgIcon::Warning, QStringLiteral("打印机无法使用，未能打印。"), windowTitle());
}

void showAgreement(QWidget *parent)
{
    frmCommonView view(parent);
    if (!view.Form_Load())
        return;
    // The empty text leaves the agreement loaded by Form_Load in place.
    view.SetViewText(QString());
    view.exec();
}

// The viewers are stored in static members of frmQKLogo, so one call before the links are used
// serves its instances.
void LIB_InstallAboutViewers()
{
    frmQKLogo::s_viewLicense = showAgreement;
    frmQKLogo::s_viewUpdates = showUpdateNotes;
}
