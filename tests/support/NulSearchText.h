#pragma once
// A search text holding a NUL, as text copied from another program may carry, and the
// refusal that every search shows for it before it sends anything.

#include <QString>

// "计", a NUL, "算".
inline QString nulSearchText()
{
    return QStringLiteral("计") + QChar(0) + QStringLiteral("算");
}

// The message shown for nulSearchText() typed into the search box of that caption.
inline QString nulSearchRefusal(const QString &box)
{
    return QStringLiteral("查询框“%1”的第 2 个字符（U+0000，在“计”之后）是空字符（NUL），不能用于查询。"
                          "请删去这个字符后重新输入。")
        .arg(box);
}
