#pragma once
// The highest book serial of each class number and the serials of a class that no call
// number uses yet: the class search, the cut of a call number, the missing-number rule, and
// the saves of a serial row.
//
// Database functions return 0, or -1 with the error state set; kRefused (PropSectionData.h)
// when a rule refused, with the message for LIB_MsgBox.

#include "foundation/LibDb.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The call number the dialog hands back ("" when none was chosen), and whether the serial
// editor makes a row (0) or changes one (1).
extern QString g_strMissCallNo;
extern int g_intEditMode;

// Columns of a class search's result.
enum ClassSerialCol { kClsDocType = 0, kClsId, kClsNo, kClsMax, kClsPostfix, kClsGrp, kClsPrefix };

struct ClassSearch
{
    QString clsNo; // the beginning of the class number, upper-cased
    QString clsId;
    QString docType; // empty with anyDocType
    QString group; // empty with anyGroup (and for a library without groups)
    bool anyDocType = false;
    bool anyGroup = false;
};
[[nodiscard]] int intSearchClassSerials(const ClassSearch &search, DbResult &rows);

// The call-number separator: the first character of system parameter 20.
QString LIB_CallNoSeparator();

// A highest number split at its first digit: the head before it and the number from it on,
// rounded to a whole number; without a digit the head is "" and the top 0.
struct SerialTop
{
    QString head;
    qint64 top = 0;
};
SerialTop LIB_SplitMaxSerial(const QString &maxSerial);
// The call number up to the end of the first run of digits after the stem (non-digits
// before it skipped); whole when no digit follows the stem.
QString LIB_CutCallNo(const QString &callNo, const QString &stem);

struct MissingSerial
{
    qint64 serial = 0;
    QString callNo; // the stem, the serial and the postfix
};
// The serials 1..top whose call number (stem and serial, compared exactly) is not among the
// cut call numbers; the first ten only with firstTen.
QVector<MissingSerial> LIB_MissingSerials(
    const QString &stem, qint64 top, const QSet<QString> &cutCallNos, const QString &postfix, bool firstTen);

// The call numbers that begin with the stem, of the scheme, whose records are of the
// document type, each cut after its serial.
[[nodiscard]] int intReadStemCallNos(
    const QString &stem, const QString &clsId, const QString &docType, QSet<QString> &cut);

struct ClassSerialRow
{
    QString docType, clsId, clsNo, prefix, maxSerial, postfix, group;
};
[[nodiscard]] int intInsertClassSerial(const ClassSerialRow &row);
// Changes the highest number and postfix while the row still holds oldMax; a row changed
// meanwhile is refused and left as it is.
[[nodiscard]] int intUpdateClassSerial(const ClassSerialRow &row, const QString &oldMax, QString &refusal);
[[nodiscard]] int intDeleteClassSerial(const ClassSerialRow &row);
