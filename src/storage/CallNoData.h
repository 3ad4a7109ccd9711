#pragma once
// Call numbers made for a title: the proposal from the class serial of a class group, the
// first free variant of a number, and the registration of a number in call_no_lst that
// advances the class's highest serial in the same short transaction.
//
// Database functions return 0, or -1 with the error state set; kRefused (PropSectionData.h)
// when a rule refused, with the message for LIB_MsgBox.

#include "foundation/LibDb.h"

#include <QString>

// The class-serial row of a scheme, document type, class number and class group.
struct ClassSerialKey
{
    QString docType, clsId, clsNo, group;
};
struct ClassSerialRead
{
    bool found = false;
    QString clsNo, prefix, maxSerial, postfix;
};
// The row as it stands, without a lock.
[[nodiscard]] int intReadClassSerial(const ClassSerialKey &key, ClassSerialRead &row);

// The class part, the separator and the serial one above the stored one ("" as book number
// when the stored serial does not end in a digit).
QString LIB_SerialCallNo(const QString &classNo, const QString &sep, const QString &maxSerial);

// The serial a registered number carries: what follows the class number and the separator,
// cut after its first run of digits.
QString LIB_CallNoSerial(const QString &callNo, qsizetype classNoLength);
// Whether that serial takes the place of the stored highest one: at least as long, and a
// leading number not below it.
bool LIB_SerialAdvances(const QString &serial, const QString &maxSerial);

// The number, or the first of number & 1, number & 2 … that call_no_lst does not hold.
[[nodiscard]] int intFirstFreeCallNo(const QString &callNo, QString &freeNo);

struct CallNoRegistration
{
    QString callNo; // trimmed and upper-cased here
    QString clsId, lendGrd, circType, marcRecNo;
    // set when a class-serial lookup proposed the number: its row then advances
    bool serialPending = false;
    ClassSerialKey serialKey;
};
struct CallNoRegistered
{
    QString callNo; // the number as registered
    bool serialAdvanced = false;
};
// One transaction (a savepoint inside the caller's): the class row locked, the number
// refused with "EQK640" when registered already, the row of call_no_lst, and the class's
// highest serial advanced when the number's serial passes it. Nothing is written on a refusal
// or a failure.
[[nodiscard]] int intRegisterCallNo(const CallNoRegistration &reg, CallNoRegistered &done, QString &refusal);
