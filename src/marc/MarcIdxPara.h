#pragma once
// Index and display parameters of the MARC library, loaded once at start-up
// from marc_idx_para, title_field and stopword, read-only afterwards.

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// One index or display group of one MARC kind.
struct IdxGroup
{
    QString Code; // two characters
    QString FieldList;
    QString Name;
    int StopwordFlag = 0;
};

// Display groups (use type 1), indexed [MARC kind 0-3][row from 0]; rows past a
// kind's last group are empty.
extern std::array<QVector<IdxGroup>, 4> g_udtIdxPara1;
extern int g_intIdxParaMax;

// Title-statement specs: list 0 for CN MARC, list 1 for US MARC, in serial order.
extern std::array<QStringList, 2> g_strTitleField;

// Stopword lists: 0 words and 1 phrases (comma-separated), 2 and 3 characters.
extern std::array<QString, 4> g_strStopword;
