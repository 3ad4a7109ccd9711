#pragma once
// The outgoing-mail queue: every mail the client sends goes into one row of mail_data,
// which the library's mail service sends. Order mails, claim letters and first-read
// notices all queue through LIB_QueueMail; they differ only in the key's prefix and
// whether a file is attached.

#include <QByteArray>
#include <QString>

#include <functional>

inline constexpr const char *kMailTypeCode = "702";
inline constexpr const char *kMailAttachSpreadsheet = "2";

struct MailQueueRow
{
    QString prefix; // "ORD", "ASLACK", "FIRST"
    QString email; // recipient, as typed
    QString name; // sender, as typed
    QString subject;
    QString body;
    // Without a name nothing is attached and the attachment columns stay empty.
    QString attachmentName; // the file's name without its folder
    QByteArray attachment; // the file's bytes, whole
};

// The server's date-time text ("yyyy-mm-ddhh:mm:ss"), "" on failure.
using MailClock = std::function<QString()>;

// How often a key already taken is built again from a later server second: two minutes of
// the server's clock. Stations of one worker that queue at the same moment take the
// seconds in turn, so one of two busy stations waits a second or two for its key.
inline constexpr int kMailKeyTries = 120;

// Inserts the row in one statement, bytes bound as they are, with the key prefix + worker
// number + server date-time and get_date the date part. A key already taken (the same
// worker at another station, or twice within one second) is built again from the next
// server second, at most kMailKeyTries times; a mail queued after such a refusal leaves no
// error pending. Inside the caller's transaction the insert runs in a savepoint of its own,
// so a refused key leaves the transaction usable; without one it commits by itself.
// A recipient, sender or subject holding a control character (CR, LF, NUL, ...) is
// refused before anything is written, the error naming the field. 0 with *id the key
// queued, or -1 with the error state set and nothing shown; a text longer than its column
// is refused naming the field and its width. The clock defaults to the server's
// (LIB_GetServerDate).
[[nodiscard]] int LIB_QueueMail(const MailQueueRow &row, QString *id, const MailClock &clock = {});

// A file name made from a database text: "/", "\", ":", control characters, ".." and a
// leading "." become "_", so that the name stays one name in the folder it is written to;
// an empty text gives "_".
QString LIB_SafeFileName(const QString &name);
