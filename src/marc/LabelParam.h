#pragma once
// The spine-label sheet loaded at start-up: label size, page margins, labels across and
// down, labels per item and eight print items with their place and font.

#include <QString>

#include <array>

struct LabelItem
{
    qint16 Print = 0;
    qint16 Left = 0; // twips from the label's left edge
    qint16 Top = 0; // twips from the label's top edge
    qint16 FontBold = 0;
    qint16 FontItalic = 0;
    QString FontName;
    qint16 FontSize = 0;
};

struct LabelParam
{
    double Width = 0; // mm
    double Height = 0; // mm
    qint16 CallNoReturn = 0;
    qint16 CallNoStop = 0;
    qint16 NumPerItem = 0;
    qint16 Center = 0;
    qint16 CallNoAlign = 0;
    double Top = 0; // page margins, mm
    double Bottom = 0;
    double Left = 0;
    double Right = 0;
    std::array<LabelItem, 8> PrintItem;
    qint16 Attachment = 0;
    qint16 Rows = 0;
    qint16 Cols = 0;
    qint16 CenterV = 0;
    QString CustomText;
    qint16 AutoSize = 0;
};

extern LabelParam g_udtLabelParam;

// Fills g_udtLabelParam from the spine-label file at the path: 0, or -1 after writing the
// failure to the daily log (what was read before the failing key stays).
int intLoadLabelParam(const QString &path);
