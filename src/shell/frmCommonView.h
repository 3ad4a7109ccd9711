#pragma once
// The end-user agreement, read from the program folder, shown read-only and printable.

#include <QDialog>

class QPrinter;
class QPushButton;
class QTextEdit;

class frmCommonView : public QDialog
{
    Q_OBJECT

public:
    explicit frmCommonView(QWidget *parent = nullptr);

    // Loads the agreement; false, with the message shown, when it cannot be read.
    bool Form_Load();
    // Replaces the text shown; an empty text changes nothing.
    void SetViewText(const QString &text);

    QTextEdit *rtxtLicense = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdPrint = nullptr;

    // Where the print command sends the text; the default printer when none.
    QPrinter *printerForTests = nullptr;

private:
    void cmdPrint_Click();
};

// The agreement file: the program folder followed by "license.txt".
QString agreementFilePath();
// The text of a UTF-8 text file; false with a message for the worker when it is missing
// or unreadable.
bool readTextFile(const QString &path, QString &text, QString &message);
// Shows the agreement modally; a missing file gives a message and no window.
void showAgreement(QWidget *parent);
// Hands the login dialog's about face the viewers behind its links.
void LIB_InstallAboutViewers();
