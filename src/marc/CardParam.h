#pragma once
// The catalogue-card parameters loaded at start-up from the card-parameter folder: the
// compose-parameter file names the card base file, the card field file and the
// spine-label file, each loaded in turn.

#include <QString>
#include <QVector>

#include <array>

// Arrays per card kind are indexed Main, Title, Author, Subject, Series; per record format
// CN, US; "per format and kind 1-4" holds format * 4 + kind - 1 (Title to Series).
struct CardParam
{
    qint16 Line = 0;
    qint16 Colum = 0;
    QString OmitChar;
    QString SectionChar;
    QString SepChar;
    qint16 YornIndex = 0;
    qint16 ChinesePy = 0;
    qint16 ChineseUpcase = 0;
    qint16 PyMaxLine = 0;
    std::array<QString, 5> Name;
    std::array<qint16, 5> Print {};
    std::array<qint16, 5> BaseNumber {};
    std::array<float, 5> CardIndex {};
    std::array<qint16, 5> Continue {};
    std::array<qint16, 5> Note {};
    std::array<qint16, 5> Trace {};
    std::array<qint16, 5> Sumary {};
    std::array<qint16, 5> ISBN {};
    std::array<qint16, 2> PrintDocType {};
    std::array<QString, 2> FieldTag;
    std::array<QString, 2> ClassSubfldId;
    std::array<QString, 2> AccessSubfldId;
    qint16 PrintClassRow = 0;
    qint16 PrintClassCol = 0;
    qint16 MaxCharactor = 0;
    qint16 MaxLineChar = 0;
    qint16 MaxLine = 0;
    QString LineReturn;
    qint16 ClassOnly = 0;
    qint16 FontSize = 0;
    qint16 LeftMargin = 0;
    qint16 RightMargin = 0;
    qint16 TopMargin = 0;
    qint16 BottomMargin = 0;
    qint16 IndentionSpace = 0;
    qint16 PrintBorder = 0;
    qint16 CompressLine = 0;
    qint16 HeadingLine = 0;
    qint16 HeadingUpCase = 0;
    std::array<QString, 8> Heading;
    std::array<qint16, 2> PrintFooter {};
    qint16 FootLine = 0;
    std::array<qint16, 6> FooterNumber {}; // format * 3 + footer line
    std::array<QString, 6> FooterText;
    qint16 HoldingYorn = 0;
    qint16 PrintRow = 0;
    qint16 PrintCol = 0;
    qint16 HoldingMax = 0;
    std::array<QString, 20> TraceID; // format * 10 + entry
    std::array<QString, 20> SubTraceID;
    std::array<qint16, 2> TraceOmitLead {};
    std::array<QString, 8> TracingList;
    std::array<QString, 2> SpecialNote;
    std::array<QString, 2> SpecialISBN;
    std::array<QString, 2> SpecialSummary;
};

struct CardSubfield
{
    QString Code;
    QString Text3;
    QString Text4;
    QString Text1;
    QString Text2;
};

struct CardField
{
    QString Tag;
    qint16 Digit = 0;
    qint16 SubCount = 0;
    QVector<CardSubfield> Subs;
};

struct CardSection
{
    QString Name;
    qint16 FieldNum = 0;
    QVector<CardField> Fields;
};

struct CardParagraph
{
    QString FontName;
    qint16 FontSize = 0;
    qint16 SectionNum = 0;
    QVector<CardSection> Sections;
};

extern CardParam g_udtCardParam;
// [record format][paragraph]
extern std::array<QVector<CardParagraph>, 2> g_udtCardParagraphs;

// The three files named by "BM_ComposeParam" of the card-parameter folder: 0 when all were
// loaded, -1 when one failed (those after it are not loaded). A compose-parameter file that
// cannot be read, or has fewer than three lines, gives -1 with a run-time error set (53, 62)
// and the reason in the daily log.
int intLoadComposeParam();
// 0, or -1 after writing the failure to the daily log (what was read before stays).
int intLoadCardBaseParam(const QString &path);
int intLoadCardFieldParam(const QString &path);

// One field value of the card field file (tag, digit, a skipped character, subfield entries,
// a final ignored character); false when it is shorter than six characters, its digit is not
// a number or an entry lacks one of its four "|".
bool blnParseCardField(const QString &value, CardField &field);
