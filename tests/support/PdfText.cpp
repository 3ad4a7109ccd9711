/*
 * Starts poppler's command-line tools and hands back what they print; pdfPages picks its figures
 * out of that text. A failed run gives an empty text, in which pdfPages matches nothing and keeps
 * a count of 0.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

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
    // The final "-" sends the text to standard output; without it pdftotext writes a file instead.
    return runPoppler(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
}

QString pdfFonts(const QString &pdf)
{
    return runPoppler(QStringLiteral("pdffonts"), { pdf });
}

PdfPages pdfPages(const QString &pdf)
{
    const QString info = runPoppler(QStringLiteral("pdfinfo"), { pdf });
    PdfPages pages;
    const QRegularExpressionMatch count
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
              .match(info);
    // The pattern stops at "pts" because pdfinfo may add a paper name, as in "595.28 x 841.89 pts
    // (A4)".
    const QRegularExpressionMatch size = QRegularExpression(
        QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"), QRegularExpression::MultilineOption)
                                             .match(info);
    if (count.hasMatch())
        pages.count = count.captured(1).toInt();
    if (size.hasMatch())
        pages.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return pages;
}
