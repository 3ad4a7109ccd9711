#include "support/PdfText.h"

#include <QProcess>

namespace {

QString runPoppler(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString &pdf)
{
    return runPoppler(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
}

QString pdfFonts(const QString &pdf)
{
    return runPoppler(QStringLiteral("pdffonts"), { pdf });
}
