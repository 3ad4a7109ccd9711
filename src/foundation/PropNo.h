#pragma once
// Property numbers drawn from the logged-in worker's section for a class: given-back
// numbers of the pool first, then the next number of the section's range.

#include <QString>
#include <QStringList>

// The serial drawn for the class, or "" after a message has been shown.
[[nodiscard]] QString strGetNewPropNo(const QString &classTypeCode);
// Up to count numbers for the class, drawn together in order by a fixed number of statements.
// Fewer, after a message has been shown, when the section runs out half-way (the earlier
// ones stay drawn); none after a failure, which leaves the range and the pool as they were.
[[nodiscard]] QStringList LIB_GetNewPropNos(const QString &classTypeCode, int count);
// Sets the date on which a pool number was last handed out ("0000-00-00": available now).
[[nodiscard]] int intUpdRecycleUseDate(
    const QString &classTypeCode, const QString &serial, const QString &useDate);
// Puts a number into the pool of the worker's section for the class.
[[nodiscard]] int intRecyclePropNo(
    const QString &classTypeCode, const QString &serial, const QString &useDate);
// Takes a number out of the pool once a stored copy carries it.
[[nodiscard]] int intDelRecycleNo(const QString &classTypeCode, const QString &serial);
// The same for many serials of the class, and their pool date set, by a statement a block of
// serials: 0, or -1 with the error pending (not shown).
[[nodiscard]] int intDelRecycleNos(const QString &classTypeCode, const QStringList &serials);
[[nodiscard]] int intUpdRecycleUseDates(
    const QString &classTypeCode, const QStringList &serials, const QString &useDate);

// The decimal serial one above the given one, at least as wide ("0099" -> "0100",
// "999" -> "1000"); empty when the serial is not made of digits "0".."9".
QString LIB_NextSerial(const QString &serial);
