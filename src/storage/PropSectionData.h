#pragma once
// The property-number sections and who draws from them: the list of sections with their
// workers, the checks of a section's range, its locked save and its delete; the workers
// who store items, their sections, and the assignment of a section to a worker.
//
// Every function returns 0 on success and -1 with the error state set when a statement
// failed (the caller reports with LIB_ShowError); a save that a rule refuses returns
// kRefused with the message for LIB_MsgBox, having written nothing.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>
#include <QVector>

inline constexpr int kRefused = 1;

// One section as the lists show it.
struct SectionRow
{
    QString code, className, prefix, next, last, share, remark, respWkr, classCode;
    QString users; // each assigned worker followed by two blanks
};

// --- serials ------------------------------------------------------------------------

// Orders two digit serials as the allocator does: the wider is the larger, equal widths by
// their text. Negative, 0 or positive.
int LIB_CompareSerials(const QString &a, const QString &b);

// The first code "001", "002", ... (from 1000 on all digits) that is not among the codes.
QString LIB_NextSectionCode(const QStringList &codes);

// The checks of a typed range that need no database, in their order: digits only, start
// not after end as texts, prefix and serial at most 20 characters, equal widths. Empty
// when the range passes; plainBox: the message goes to a standard error box.
struct RangeRefusal
{
    QString message;
    bool plainBox = false;
};
RangeRefusal LIB_CheckSectionRange(const QString &prefix, const QString &start, const QString &end);

// --- sections -----------------------------------------------------------------------

// Every section by code, each with its workers; two statements whatever the count.
[[nodiscard]] int intLoadSectionRows(QVector<SectionRow> &rows);
// The sections that may be given to the worker: shared ones, and exclusive ones nobody has,
// of the categories in which the worker has no section yet.
[[nodiscard]] int intLoadSectionCandidates(const QString &wkr, QVector<SectionRow> &rows);
// One section (found false when there is none).
[[nodiscard]] int intReadSection(const QString &code, SectionRow &row, bool &found);
// The code the next new section gets.
[[nodiscard]] int intNewSectionCode(QString &code);

struct SectionEdit
{
    bool isNew = true;
    QString code, classCode, prefix;
    QString start, end;
    QString startAsRead; // the next free serial shown when a change opened
    bool shared = false;
    QString remark;
};

// Saves a new or changed section in one transaction. Under the section's lock (and the
// category's, so that two saves of one category take turns) it refuses a range that shares
// a serial with another section of the category, a range holding a serial already handed
// out (in the category's pool, or after the prefix in the property account), and clearing
// the shared flag of a section that several workers draw from. A change whose start is the
// one read at opening keeps the section's next free serial as it is now, so that serials
// drawn meanwhile are not handed out again. 0 saved, kRefused (message set) or -1.
[[nodiscard]] int intSaveSection(const SectionEdit &edit, QString &refusal);
// Deletes the section with its assignments; its handed-out serials stay in the pool.
[[nodiscard]] int intDeleteSection(const QString &code);

// --- workers ------------------------------------------------------------------------

// The workers who may store bound volumes or single issues: wkr_no, wkr_name by name.
[[nodiscard]] int intLoadStoreWorkers(DbResult &workers);
// The worker's sections: section_code, class_type_name, prop_prefix, min_prop_no,
// max_prop_no by section code.
[[nodiscard]] int intLoadWorkerSections(const QString &wkr, DbResult &sections);
// Gives the section to the worker, under the section's lock: an exclusive section that has a
// worker already is refused; a second section of one category the key refuses (-1).
[[nodiscard]] int intAssignSection(const QString &wkr, const QString &section, QString &refusal);
[[nodiscard]] int intRemoveAssignment(const QString &wkr, const QString &section);
