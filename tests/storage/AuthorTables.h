#pragma once
// A small Chinese and Western author table: 王 with the range that holds "xiao" (code 120,
// group 3), group 3's supplements, a two-character word beside its first character, a word
// whose ranges overlap, and Western names that share their beginnings.

#include "StorageTestData.h"

namespace storagetest {

inline void fillAuthorTables()
{
    const char *chars[][5] = {
        { "王", "110", "2", "a", "wz" },
        { "王", "120", "3", "x", "xz" },
        { "王", "130", "4", "y", "zz" },
        { "欧", "290", "3", "a", "zz" },
        { "欧阳", "300", "3", "a", "zz" },
        // "ming" lies in both, "min" in the wide one only
        { "张", "500", "3", "a", "zz" },
        { "张", "510", "3", "ming", "mio" },
    };
    for (const auto &c : chars)
        exec(QStringLiteral("INSERT INTO auth_char (chn_char,code_num,fufen_no,top_py,btm_py) VALUES "
                            "('%1','%2','%3','%4','%5')")
                 .arg(QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2]),
                     QString::fromUtf8(c[3]), QString::fromUtf8(c[4])));
    const char *fufen[][4] = {
        { "3", "S", "m", "5" }, { "3", "S", "h", "8" }, { "3", "D", "o", "7" }, // the last letter of "xiao"
        { "3", "D", "x", "9" }, // its first letter, never the one asked for
        { "3", "D", "g", "2.5" }, // rounded to the even 2
    };
    for (const auto &f : fufen)
        exec(QStringLiteral("INSERT INTO auth_fufen (fufen_no,NameType,inial,num) VALUES ('%1','%2','%3',%4)")
                 .arg(QString::fromLatin1(f[0]), QString::fromLatin1(f[1]), QString::fromLatin1(f[2]),
                     QString::fromLatin1(f[3])));
    const char *western[][2] = {
        { "MACD", "136" },
        { "MA", "1" },
        { "MA", "2" }, // two rows: never chosen
        { "SMITH", "642 " },
    };
    for (const auto &w : western)
        exec(QStringLiteral("INSERT INTO cartable (auth_name,auth_code) VALUES ('%1','%2')")
                 .arg(QString::fromLatin1(w[0]), QString::fromLatin1(w[1])));
}

} // namespace storagetest
