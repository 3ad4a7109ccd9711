// Dictionary tables of the MARC library: phrase and character pinyin for the
// worksheet editors, and the stopword lists of the search keys, with their
// start-up rows.

#include "server/Catalog.h"
#include "server/PinyinTable.h"

namespace server {

namespace {

    QString quoted(const QString &text)
    {
        QString body = text;
        body.replace(u'\'', QStringLiteral("''"));
        return u'\'' + body + u'\'';
    }

    // Rows per INSERT: few round trips, statements of a few ten kilobytes.
    constexpr int kRowsPerInsert = 500;

    bool fillPinyinTable(platform::Database &db)
    {
        const QVector<PinyinReading> readings = builtInPinyinReadings();
        for (qsizetype first = 0; first < readings.size(); first += kRowsPerInsert) {
            QString sql = QStringLiteral("INSERT INTO pytable (hz,py,counts) VALUES ");
            const qsizetype last = std::min<qsizetype>(first + kRowsPerInsert, readings.size());
            for (qsizetype i = first; i < last; ++i) {
                const PinyinReading &r = readings[i];
                if (i > first)
                    sql += u',';
                sql += u'(' + quoted(r.hz) + u',' + quoted(r.py) + u',' + QString::number(r.counts) + u')';
            }
            if (!db.execute(sql))
                return false;
        }
        return true;
    }

    // Title keys of groups that ask for it lose English articles, conjunctions and
    // prepositions (list 0), a few Chinese title openers that carry no subject
    // (list 1), and ASCII (list 2) and Chinese (list 3) punctuation.
    const char *const kStopwords[4] = {
        "A,AN,THE,AND,OR,OF,IN,ON,AT,TO,FOR,BY,WITH,FROM,AS,INTO,ABOUT,ITS",
        "关于,浅谈,浅析,试论,略论,简论,初探,刍议,漫谈",
        ".,:;!?\"'()[]{}<>/\\-_&*=|~`",
        "。，、：；！？“”‘’《》〈〉（）【】〔〕「」『』…—·",
    };

    bool fillStopwords(platform::Database &db)
    {
        for (int type = 0; type < 4; ++type) {
            if (!db.execute(
                    QStringLiteral("INSERT INTO stopword (stopword_type,stopword_cont) VALUES (%1,%2)")
                        .arg(type)
                        .arg(quoted(QString::fromUtf8(kStopwords[type])))))
                return false;
        }
        return true;
    }

} // namespace

void addMarcDictSchema(Catalog &c)
{
    c.step(2900, QStringLiteral("MARC dictionaries: word_lst, pytable, stopword"))
        .table(TableDef(QStringLiteral("word_lst"))
                   .text(QStringLiteral("zw"), 100)
                   .notNull()
                   .text(QStringLiteral("py"), 600)
                   .index(QStringLiteral("IDX_WORD_LST_ZW"), { QStringLiteral("zw") }))
        .table(TableDef(QStringLiteral("pytable"))
                   .text(QStringLiteral("hz"), 4)
                   .notNull()
                   .text(QStringLiteral("py"), 20)
                   .notNull()
                   .integer(QStringLiteral("counts"))
                   .notNull()
                   .defaultTo(QStringLiteral("0"))
                   .primaryKey(QStringLiteral("PK_PYTABLE"), { QStringLiteral("hz"), QStringLiteral("py") }))
        .table(TableDef(QStringLiteral("stopword"))
                   .integer(QStringLiteral("stopword_type"))
                   .notNull()
                   .text(QStringLiteral("stopword_cont"))
                   .primaryKey(QStringLiteral("PK_STOPWORD"), { QStringLiteral("stopword_type") }))
        .run(fillPinyinTable)
        .run(fillStopwords);
}

} // namespace server
