/*
 * Reads the spine-label settings from an INI file straight into the global sheet. The loader opens
 * the file, readLabel walks section BaseParam and then the print-item sections, and LabelReader
 * turns each key into text, a size or a whole number. Faults travel as exceptions from the number
 * reader up to the loader, which turns them into a log entry and -1.
 */
#include "marc/LabelParam.h"

#include "foundation/DailyLog.h"
#include "marc/ProfileValues.h"
#include "platform/IniFile.h"

#include <stdexcept>

LabelParam g_udtLabelParam;

namespace {

struct LabelReader
{
    // Held by reference, so a reader must not outlive the file object it was made from.
    const platform::IniFile &file;
    QString section;

    QString text(const char *key) const
    {
        return profilevalue::read(file, section, QString::fromLatin1(key));
    }
    double size(const char *key) const { return profilevalue::leadingNumber(text(key)); }
    qint16 number(const char *key) const
    {
        const auto v = profilevalue::number(text(key));
        // Throwing here ends the whole load at the first bad whole number; sizes and texts have no
        // such check.
        if (!v)
            throw std::range_error(key);
        return *v;
    }
};

void readLabel(const platform::IniFile &file, LabelParam &p)
{
    LabelReader base { file, QStringLiteral("BaseParam") };
    p.Width = base.size("Width");
    p.Height = base.size("Height");
    p.Top = base.size("Top");
    p.Bottom = base.size("Bottom");
    p.Left = base.size("Left");
    p.Right = base.size("Right");
    p.Rows = base.number("Rows");
    p.Cols = base.number("Cols");
    p.NumPerItem = base.number("NumPerItem");
    p.Center = base.number("Center");
    p.CenterV = base.number("CenterV");
    p.CallNoAlign = base.number("CallNoAlign");
    p.CallNoReturn = base.number("CallNoReturn");
    p.CallNoStop = base.number("CallNoStop");
    p.CustomText = base.text("CustomText");
    p.Attachment = base.number("Attachment");
    p.AutoSize = base.number("AutoSize");
    for (int i = 0; i < int(p.PrintItem.size()); ++i) {
        // Sections count from 1 and the array from 0: PrintItem[0] comes from "PrintItem1",
        // PrintItem[7] from "PrintItem8".
        LabelReader item { file, QStringLiteral("PrintItem%1").arg(i + 1) };
        LabelItem &it = p.PrintItem[size_t(i)];
        it.Print = item.number("Print");
        it.Left = item.number("Left");
        it.Top = item.number("Top");
        it.FontBold = item.number("FontBold");
        it.FontItalic = item.number("FontItalic");
        it.FontName = item.text("FontName");
        it.FontSize = item.number("FontSize");
    }
}

} // namespace

int intLoadLabelParam(const QString &path)
{
    platform::IniFile file;
    file.load(path); // a missing file reads every key as empty
    try {
        readLabel(file, g_udtLabelParam);
        return 0;
    } catch (const std::exception &) {
        LIB_WriteLogFile(QStringLiteral("系统初始化"),
            QStringLiteral("初始化书标参数出错，请编目代码管理员检查cfg\\bm\\cardparam\\下数据是否正确。"),
            0);
        return -1;
    }
}
